# The link graph (`cmake --graphviz`) that scripts/check-layout reads: the
# whole graph in one file, without one file a target.
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
