// A tiny library that the run-time loading test loads by path.
extern "C" int groundel_test_twice_plus_one(int value) { return value * 2 + 1; }
