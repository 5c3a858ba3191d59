// Test support of the simulation front end's node tests: stand-ins for the
// language and title nodes that find their program chains through a
// function the test gives (title set 1's menu language's and title's
// chains, say) and play a chain as their own play will (an upload when
// the chain changes, then the PGC node's play); a position whose language
// and title nodes are those stand-ins (the other nodes real, or the test's
// own); and the simulator's queued time-outs as values, fired as the
// engine fires them.
#pragma once

#include "SimOutputRecorder.h"
#include "SimPositionRecorder.h"

#include "NavigationLangDB.h"
#include "NavigationPGCDB.h"
#include "NavigationPlayInfoDB.h"
#include "NavigationTimeOut.h"
#include "NavigationTitleDB.h"
#include "OPGCAbstract.h"

#include "MString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using SimChainFinder = std::function<OPGCAbstract*(int32_t)>;

// A chain played as the language and title nodes play one: uploaded when
// it changes, then the PGC node's play.
inline int32_t SimPlayChain(CNavigationPGCDB* pgc, CNavigationPlayInfoDB* current,
                            CNavigationPlayNumberInfo* target, int32_t changed) {
  if (target->GetPGCNumber() != current->GetPGCNumber()) changed = 1;
  if (changed && pgc->UploadPGC(current, target) < 0) return -1;
  return pgc->DoPlay(current, target, changed);
}

// The language or title node finding its chains by number and playing
// them.
template <class Node>
class CSimFindingNode : public Node {
 public:
  CSimFindingNode(CNavigationPlayInfoDB* position, SimChainFinder& find) : Node(position), mFind(find) {}
  OPGCAbstract* GetPGC(int32_t n) override { return mFind ? mFind(n) : nullptr; }
  int32_t PlayPGC(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target,
                  int32_t changed) override {
    return SimPlayChain(this->GetPGCNode(), current, target, changed);
  }

 private:
  SimChainFinder& mFind;
};

class CSimFindingLang : public CSimFindingNode<CNavigationLangDB> {
 public:
  using CSimFindingNode::CSimFindingNode;
  int32_t UploadLanguage(CNavigationPlayInfoDB*, CNavigationPlayNumberInfo*) override { return 0; }
};

class CSimFindingTitle : public CSimFindingNode<CNavigationTitleDB> {
 public:
  using CSimFindingNode::CSimFindingNode;
  int32_t UploadTitle(CNavigationPlayInfoDB* current, CNavigationPlayNumberInfo* target) override {
    current->SetTitleNumber(target->GetTitleNumber());
    return 0;
  }
};

// A recording position whose language and title nodes find their chains
// through menuChains and titleChains.
class CSimFindingPosition : public CSimPositionRecorder {
 public:
  SimChainFinder menuChains, titleChains;

 protected:
  std::unique_ptr<CNavigationLangDB> NewLangNode() override {
    return std::make_unique<CSimFindingLang>(this, menuChains);
  }
  std::unique_ptr<CNavigationTitleDB> NewTitleNode() override {
    return std::make_unique<CSimFindingTitle>(this, titleChains);
  }
};

// A play of the chain of title set 1's title (or of its menus, by the
// domain) at the program and cell given, from the chain's start (its
// pre-commands first) as a link to it plays it; the rest as the position
// stands.
inline CNavigationPlayNumberInfo SimChainStart(CSimOutputRecorder& simulator,
                                               const CNavigationPlayNumberInfo& position, OPGCAbstract* chain,
                                               nvinfo_domain_t domain, int32_t program = 1,
                                               int32_t cell = 1) {
  CNavigationPlayNumberInfo target(&simulator);
  target = position;
  target.SetDomain(domain);
  target.SetVTSNumber(1);
  target.SetTitleNumber(domain == NV_DOMAIN_VTS_TITLE ? 1 : 0);
  target.SetVTSTTNumber(domain == NV_DOMAIN_VTS_TITLE ? 1 : 0);
  target.SetPGCNumber(chain ? chain->GetPGCNumber() : 0);
  target.SetPGNumber(program);
  target.SetCellNumber(cell);
  target.SetPlayCondition(NV_COND_PRE_COMMAND);
  return target;
}

// A queued time-out: delay in (whole) seconds, action, condition, text.
struct SimQueued {
  int32_t seconds;
  nvaction_t action;
  nvact_condition_t condition;
  std::string text;
  bool operator==(const SimQueued&) const = default;
};

inline void PrintTo(const SimQueued& q, std::ostream* out) {
  *out << "{" << q.seconds << "s act " << q.action << " cond " << q.condition << " \"" << q.text << "\"}";
}

// The simulator's queued time-outs, the first to fall due first.
inline std::vector<SimQueued> SimQueuedNow(CSimOutputRecorder& simulator) {
  std::vector<SimQueued> queued;
  CNavigationTimeOutList& list = simulator.GetTimeoutList();
  for (void* item = list.GetHead(); item; item = list.GetNext()) {
    const auto* t = static_cast<CNavigationTimeOut*>(item);
    queued.push_back({t->GetRelativeTimeOut(), t->GetAct(), t->GetCondition(), t->GetArg().ToUtf8()});
  }
  return queued;
}

// Fires the head of the queue as the engine does when it falls due.
inline int32_t SimFireHead(CSimOutputRecorder& simulator) {
  const CNavigationTimeOut* head = simulator.GetTimeoutList().ViewHeadTimeOut();
  if (!head) {
    ADD_FAILURE() << "nothing queued";
    return -1;
  }
  const nvaction_t action = head->GetAct();
  const nvact_condition_t condition = head->GetCondition();
  const MString text = head->GetArg();
  simulator.GetTimeoutList().RemoveHead();
  return simulator.DoTimeoutCallback(action, condition, text.c_str());
}
