// Services records: members register with their record, the guard puts
// every record back whichever way its scope ends (records made inside it
// go back to their initial values), and the missing members are named.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "Services.h"

namespace {

// One member of each kind the tests need: a callable, a pointer, an array and a plain value. Only
// level has a default, 3, so it is the one member not reported as missing at the start.
struct SGroundelTestServices : CServiceRecord {
  SGroundelTestServices() : CServiceRecord("groundelTest") {}
  TService<std::function<int(int)>> twice{this, "twice"};
  TService<int*> counter{this, "counter"};
  TService<std::array<std::function<void()>, 2>> pair{this, "pair"};
  TService<int> level{this, "level", 3};
};

// The record is built on the first call, so whether it is older than a guard depends on which of
// the two a test makes first.
SGroundelTestServices& GroundelTestServices() {
  static SGroundelTestServices services;
  return services;
}

// Other records may have missing members too, so only names that start with this record's prefix
// are kept.
std::vector<std::string> MissingOfTestRecord() {
  std::vector<std::string> found;
  for (const std::string& name : MissingServices())
    if (name.rfind("groundelTest.", 0) == 0) found.push_back(name);
  return found;
}

}  // namespace

TEST(Services, MembersAreNamedUntilSetAndCallable) {
  StServices guard;
  SGroundelTestServices& services = GroundelTestServices();
  EXPECT_EQ(MissingOfTestRecord(),
            (std::vector<std::string>{"groundelTest.twice", "groundelTest.counter", "groundelTest.pair"}));
  int count = 0;
  services.twice = [](int value) { return value * 2; };
  services.counter = &count;
  // An array member counts as set only when both elements are, so pair stays on the list here.
  services.pair[0] = [] {};
  EXPECT_EQ(MissingOfTestRecord(), std::vector<std::string>{"groundelTest.pair"})
      << "one element is still empty";
  services.pair[1] = [] {};
  EXPECT_TRUE(MissingOfTestRecord().empty());
  EXPECT_EQ(services.twice(21), 42);
  ++*services.counter.get();
  EXPECT_EQ(count, 1);
  EXPECT_EQ(*services.level, 3) << "a working default counts as set";
}

TEST(Services, TheGuardPutsEveryRecordBackOnEveryExit) {
  SGroundelTestServices& services = GroundelTestServices();
  StServices outer;
  services.level = 5;
  EXPECT_THROW(
      {
        StServices inner;
        services.level = 7;
        services.twice = [](int value) { return value; };
        throw std::runtime_error("a failed step");
      },
      std::runtime_error);
  // Back to the 5 set before inner was made, not to the default 3.
  EXPECT_EQ(*services.level, 5);
  EXPECT_FALSE(services.twice);
}

TEST(Services, ARecordMadeInsideTheGuardGoesBackToItsInitialValues) {
  struct SLaterServices : CServiceRecord {
    SLaterServices() : CServiceRecord("later") {}
    TService<int> value{this, "value", 1};
  };
  // Declared outside the block so that the record outlives the guard and can still be read: 4
  // inside, 1 afterwards.
  std::unique_ptr<SLaterServices> later;
  {
    StServices guard;
    later = std::make_unique<SLaterServices>();
    later->value = 4;
  }
  EXPECT_EQ(*later->value, 1);
}
