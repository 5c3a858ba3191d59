// Tests of object commands: gathering the common commands of the
// selection, numbering from the start id, the 30 recognised ids, lookups,
// and running a command on the objects or through a handler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandIds.h"
#include "ObjectCommands.h"
#include "TestObjects.h"

namespace {

// Restores the shared start id and empties the shared command set.
class ObjectCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { mStartId = ooObjectCommands::sStartId; }
  void TearDown() override {
    ooObjectCommands::sStartId = mStartId;
    ooObjectCommands::sObjectCommands.RemoveCommands();
    TestObject nothing;
    ooObjectCommands::sObjectCommands.SetObject(&nothing, 0, nullptr);
  }
  uint32_t mStartId = 0;
};

class RecordingHandler : public ooObjectCommandsHandler {
 public:
  bool DoCommand(MString& text, CPropertyObject*) override {
    done.push_back(text.ToUtf8());
    return true;
  }
  std::vector<std::string> done;
};

// The commands as "text=id(count)", enabled ones marked with "+".
std::vector<std::string> Listing(ooObjectCommands& commands) {
  std::vector<std::string> lines;
  for (uint32_t i = 1; i <= commands.GetCommandCount(); ++i) {
    ooObjectCommand* c = commands.GetCommand(i);
    lines.push_back(c->GetString().ToUtf8() + "=" + std::to_string(c->GetId()) + "(" +
                    std::to_string(c->GetObjectCount()) + ")" + (c->GetEnable() ? "+" : ""));
  }
  return lines;
}

TEST_F(ObjectCommandsTest, StartIdAtLoad) { EXPECT_EQ(mStartId, 38000u); }

TEST_F(ObjectCommandsTest, Gathering) {
  using Offers = std::vector<std::pair<std::u16string, bool>>;
  struct Case {
    const char* what;
    std::vector<Offers> objects;  // more than one: a selection
    uint32_t startId;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"one object", {{{u"A", true}, {u"B", true}}}, 500, {"A=500(1)+", "B=501(1)+"}},
      {"the shared start id", {{{u"A", true}}}, 0, {"A=38000(1)+"}},
      {"common subset keeps the first id",
       {{{u"A", true}, {u"B", true}}, {{u"B", true}}, {{u"A", true}, {u"B", true}}},
       100,
       {"B=101(3)+"}},
      {"a text offered twice counts twice",
       {{{u"A", true}, {u"A", true}}, {{u"B", true}}},
       100,
       {"A=100(2)+"}},
      {"the first offer decides enabled",
       {{{u"A", true}}, {{u"A", false}}, {{u"C", false}, {u"A", false}}},
       100,
       {"A=100(3)+"}},
      {"a first disabled offer stays disabled", {{{u"A", false}, {u"A", true}}}, 100, {"A=100(2)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::unique_ptr<TestObject>> objects;
    for (const Offers& offers : c.objects) {
      objects.push_back(std::make_unique<TestObject>());
      objects.back()->offers = offers;
    }
    if (objects.size() > 1) {
      for (size_t i = 0; i < objects.size(); ++i) {
        objects[i]->selected = true;
        objects[i]->next = objects[(i + 1) % objects.size()].get();
      }
    }
    ooObjectCommands commands;
    commands.SetObject(objects[0].get(), c.startId, nullptr);
    EXPECT_EQ(Listing(commands), c.expected);
  }
}

TEST_F(ObjectCommandsTest, RecognisedIdsAndLookups) {
  ooObjectCommands::sStartId = kCmdObjectCommandFirst;
  TestObject object;
  for (int i = 0; i < 31; ++i) {
    object.offers.push_back({u"Command " + std::u16string(1, char16_t(u'A' + i)), true});
  }
  ooObjectCommands& shared = ooObjectCommands::sObjectCommands;
  shared.SetObject(&object, 0, nullptr);
  ASSERT_EQ(shared.GetCommandCount(), 31u);
  EXPECT_EQ(shared.GetCommand(31)->GetId(), kCmdObjectCommandFirst + 30);
  EXPECT_EQ(shared.GetCommand(0), nullptr);
  EXPECT_EQ(shared.GetCommand(32), nullptr);

  struct Case {
    uint32_t id;
    int isCommand;
    size_t doneAfter;  // commands the object has run after HandleObjectCommand
  };
  const Case cases[] = {
      {33273, 0, 0},
      {kCmdObjectCommandFirst, 1, 1},
      {kCmdObjectCommandFirst + 29, 1, 2},
      {kCmdObjectCommandFirst + 30, 0, 2},
      {0, 0, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ooObjectCommands::IsObjectCommand(c.id), c.isCommand) << c.id;
    EXPECT_EQ(ooObjectCommands::HandleObjectCommand(c.id), 0) << c.id;
    EXPECT_EQ(object.done.size(), c.doneAfter) << c.id;
  }
  EXPECT_EQ(object.done[0], MString(shared.GetCommand(1)->GetString()).ToUtf8() + "/0");
  EXPECT_TRUE(shared.EnableCommand(kCmdObjectCommandFirst));
  EXPECT_FALSE(shared.EnableCommand(1));

  // Unknown texts and ids.
  EXPECT_EQ(shared.FindCommandIdByString(u"Nobody offered this"), 0u);
  EXPECT_EQ(shared.FindCommandByString(u"Nobody offered this"), nullptr);
  EXPECT_TRUE(shared.FindCommandStringById(12).IsEmpty());
  EXPECT_EQ(shared.FindCommandById(12), nullptr);
  EXPECT_FALSE(shared.ExecuteCommand(12u));
  EXPECT_EQ(object.done.size(), 2u);
  EXPECT_EQ(shared.FindCommandIdByString(shared.GetCommand(2)->GetString()), 33275u);

  // Start id 0 switches object commands off.
  ooObjectCommands::sStartId = 0;
  EXPECT_EQ(ooObjectCommands::IsObjectCommand(0), 0);
  EXPECT_EQ(ooObjectCommands::IsObjectCommand(kCmdObjectCommandFirst), 0);
  EXPECT_EQ(ooObjectCommands::HandleObjectCommand(kCmdObjectCommandFirst), 0);
  EXPECT_EQ(object.done.size(), 2u);
}

TEST_F(ObjectCommandsTest, ExecutingOnTheSelectionAndThroughAHandler) {
  TestObject a, b, c;
  for (TestObject* o : {&a, &b, &c}) {
    o->offers = {{u"Run", true}};
    o->selected = true;
  }
  a.next = &b;
  b.next = &c;
  c.next = &a;
  ooObjectCommands commands;
  commands.SetObject(&b, 7, nullptr);
  EXPECT_FALSE(commands.ExecuteCommand(7u));  // always false
  for (TestObject* o : {&a, &b, &c}) EXPECT_EQ(o->done, std::vector<std::string>{"Run/0"});

  RecordingHandler handler;
  commands.SetObject(&b, 7, &handler);
  commands.ExecuteCommand(7u);
  EXPECT_EQ(handler.done, (std::vector<std::string>{"Run", "Run", "Run"}));
  for (TestObject* o : {&a, &b, &c}) EXPECT_EQ(o->done.size(), 1u);
  MString run(u"Run");
  EXPECT_FALSE(commands.ExecuteCommand(run, nullptr));

  // The base handler runs the object's command with number 0.
  ooObjectCommandsHandler plain;
  EXPECT_TRUE(plain.DoCommand(run, &a));
  EXPECT_FALSE(plain.EnableCommand(run, &a));
  EXPECT_EQ(a.done.back(), "Run/0");

  // A selection chain that never comes back to the object still ends.
  TestObject d;
  d.offers = {{u"Run", true}};
  d.selected = true;
  d.next = &b;  // b -> c -> a -> b ...
  commands.SetObject(&d, 7, nullptr);
  EXPECT_EQ(Listing(commands), std::vector<std::string>{"Run=7(4)+"});

  // The object ends: its commands run nothing.
  {
    TestObject gone;
    gone.offers = {{u"Run", true}};
    commands.SetObject(&gone, 7, nullptr);
  }
  EXPECT_FALSE(commands.ExecuteCommand(7u));
}

}  // namespace
