// The position graph: arcs inserted and detached by position, nodes made and
// freed with their arcs, every owned arc deleted with the graph.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssertionProbe.h"
#include "Gld.h"

namespace {

// An arc that counts the live arcs, so that a leak or a double delete shows.
struct CountedArc {
  CountedArc(int s, int e, int* live) : start(s), end(e), live(live) { ++*live; }
  ~CountedArc() { --*live; }
  int GetStart() const { return start; }
  int GetEnd() const { return end; }
  int start;
  int end;
  // Shared by the arcs of a test; the counter is declared before the graph, so it still exists
  // when the graph's destructor deletes the arcs.
  int* live;
};

typedef CGLD<CountedArc> Graph;

// "start-end" of every arc of a list, to compare orders at a glance.
std::string Outgoing(const Graph& g, int position) {
  std::string text;
  // A missing node gives the same empty text as a node without arcs on this side, so tests that
  // care about the node ask GetNode as well.
  const Graph::Node* node = g.GetNode(position);
  for (int i = 0; node && i < node->GetOutgoingCount(); ++i)
    text += (text.empty() ? "" : " ") + std::to_string(node->GetOutgoing(i)->start) + "-" +
            std::to_string(node->GetOutgoing(i)->end);
  return text;
}
std::string Incoming(const Graph& g, int position) {
  std::string text;
  const Graph::Node* node = g.GetNode(position);
  for (int i = 0; node && i < node->GetIncomingCount(); ++i)
    text += (text.empty() ? "" : " ") + std::to_string(node->GetIncoming(i)->start) + "-" +
            std::to_string(node->GetIncoming(i)->end);
  return text;
}

bool StartsWith(const std::string& text, const std::string& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

TEST(GldTest, InsertListsEachArcAtBothEndsInInsertionOrder) {
  int live = 0;
  Graph g(0, 5);
  EXPECT_EQ(0, g.GetFirst());
  EXPECT_EQ(5, g.GetLast());
  for (int p = 0; p <= 5; ++p) EXPECT_EQ(nullptr, g.GetNode(p)) << p;

  g.InsertArc(new CountedArc(0, 2, &live));
  g.InsertArc(new CountedArc(0, 5, &live));
  g.InsertArc(new CountedArc(2, 5, &live));
  // Inserted last, 1-5 must also come last at position 5, although it starts before 2-5: the lists
  // follow insertion, not position.
  g.InsertArc(new CountedArc(1, 5, &live));
  EXPECT_EQ("0-2 0-5", Outgoing(g, 0));
  EXPECT_EQ("0-2", Incoming(g, 2));
  EXPECT_EQ("2-5", Outgoing(g, 2));
  EXPECT_EQ("0-5 2-5 1-5", Incoming(g, 5));
  // 3 is inside the graph but has no arcs, while 6 and -1 lie outside; GetNode answers null in
  // both cases.
  EXPECT_EQ(nullptr, g.GetNode(3));
  EXPECT_EQ(nullptr, g.GetNode(6));
  EXPECT_EQ(nullptr, g.GetNode(-1));
  EXPECT_EQ(3, g.GetIncomingCount(5));
  EXPECT_EQ(0, g.GetOutgoingCount(5));
  EXPECT_EQ(0, g.GetOutgoingCount(3));
}

TEST(GldTest, InsertRefusesAnArcThatDoesNotRunForwardInsideTheGraph) {
  // 2-2, 3-1 and 0-0 fail the check that the start lies before the end; -1 to 2 and 4 to 7 run
  // forward but leave the range 0 to 5.
  struct Case {
    int start, end;
  } cases[] = {{2, 2}, {3, 1}, {-1, 2}, {4, 7}, {0, 0}};
  for (const Case& c : cases) {
    int live = 0;
    Graph g(0, 5);
    CountedArc* arc = new CountedArc(c.start, c.end, &live);
    // InsertArc makes its checks before it touches a node, which is why a refusal changes nothing.
    std::string report = ZentTest::FailedAssertion([&] { g.InsertArc(arc); });
    EXPECT_TRUE(StartsWith(report, "InsertArc (Shared/Gld:")) << c.start << "-" << c.end << ": " << report;
    // Refused arcs stay the caller's, and no node was made for them.
    for (int p = 0; p <= 5; ++p) EXPECT_EQ(nullptr, g.GetNode(p));
    delete arc;
    EXPECT_EQ(0, live);
  }
}

TEST(GldTest, DetachingTheOnlyArcBetweenTwoEmptyPositionsFreesBothNodes) {
  int live = 0;
  Graph g(0, 4);
  CountedArc* arc = new CountedArc(1, 3, &live);
  g.InsertArc(arc);
  ASSERT_NE(nullptr, g.GetNode(1));
  ASSERT_NE(nullptr, g.GetNode(3));
  g.DetachArc(arc);
  EXPECT_EQ(nullptr, g.GetNode(1));
  EXPECT_EQ(nullptr, g.GetNode(3));
  EXPECT_EQ(1, live) << "a detached arc is the caller's";
  delete arc;
}

TEST(GldTest, DetachKeepsTheOrderOfTheOtherArcsAndNodesThatStillHoldArcs) {
  int live = 0;
  Graph g(0, 6);
  std::vector<CountedArc*> arcs;
  // Six arcs from 0, more than the four kept inline.
  for (int e = 1; e <= 6; ++e) {
    arcs.push_back(new CountedArc(0, e, &live));
    g.InsertArc(arcs.back());
  }
  CountedArc* tail = new CountedArc(3, 6, &live);
  g.InsertArc(tail);
  EXPECT_EQ("0-1 0-2 0-3 0-4 0-5 0-6", Outgoing(g, 0));

  g.DetachArc(arcs[2]);  // 0-3: node 3 still has 3-6
  EXPECT_EQ("0-1 0-2 0-4 0-5 0-6", Outgoing(g, 0));
  ASSERT_NE(nullptr, g.GetNode(3));
  EXPECT_EQ("", Incoming(g, 3));
  EXPECT_EQ("3-6", Outgoing(g, 3));
  g.DetachArc(arcs[1]);  // 0-2: node 2 held nothing else
  EXPECT_EQ(nullptr, g.GetNode(2));
  EXPECT_EQ("0-6 3-6", Incoming(g, 6));
  // The graph no longer owns these two, so the test deletes them. Of the seven arcs made, five
  // remain.
  delete arcs[2];
  delete arcs[1];
  EXPECT_EQ(5, live);
}

TEST(GldTest, DetachRefusesAnArcThatIsNotInTheGraphAndChangesNothing) {
  int live = 0;
  Graph g(0, 4);
  g.InsertArc(new CountedArc(0, 2, &live));
  g.InsertArc(new CountedArc(2, 4, &live));
  // The two fail at different checks. For the stranger both nodes exist, but the search compares
  // pointers and finds nothing; for the outside arc GetNode gives null at 1 and 3.
  CountedArc stranger(0, 2, &live);  // same extent, another arc
  CountedArc outside(1, 3, &live);   // nodes that do not exist
  for (CountedArc* arc : {&stranger, &outside}) {
    std::string report = ZentTest::FailedAssertion([&] { g.DetachArc(arc); });
    EXPECT_TRUE(StartsWith(report, "DetachArc (Shared/Gld:")) << report;
  }
  EXPECT_EQ("0-2", Outgoing(g, 0));
  EXPECT_EQ("0-2", Incoming(g, 2));
  EXPECT_EQ("2-4", Outgoing(g, 2));
  EXPECT_EQ("2-4", Incoming(g, 4));
}

TEST(GldTest, DeleteIncomingArcsDeletesEveryArcThatEndsAtThePosition) {
  int live = 0;
  Graph g(0, 5);
  g.InsertArc(new CountedArc(0, 3, &live));
  g.InsertArc(new CountedArc(1, 3, &live));
  g.InsertArc(new CountedArc(2, 3, &live));
  g.InsertArc(new CountedArc(0, 1, &live));
  g.InsertArc(new CountedArc(3, 5, &live));
  // Removes 0-3, 1-3 and 2-3, leaving two of the five arcs. Node 2 held only 2-3 and goes with it,
  // while node 3 lives on through 3-5.
  g.DeleteIncomingArcs(3);
  EXPECT_EQ(2, live);
  EXPECT_EQ("", Incoming(g, 3));
  EXPECT_EQ("3-5", Outgoing(g, 3)) << "arcs that start there stay";
  EXPECT_EQ(nullptr, g.GetNode(2));
  EXPECT_EQ("0-1", Outgoing(g, 0));
  g.DeleteIncomingArcs(3);  // nothing left to delete
  g.DeleteIncomingArcs(4);  // no node
  g.DeleteIncomingArcs(9);  // outside
  EXPECT_EQ(2, live);
}

TEST(GldTest, DestructionAndClearDeleteEveryArcOnce) {
  int live = 0;
  {
    Graph g(0, 80);
    // Starts 0 to 74 have six arcs each and 75 to 79 have 5 down to 1: 450 + 15 = 465.
    for (int s = 0; s < 80; ++s)
      for (int e = s + 1; e <= 80 && e <= s + 6; ++e) g.InsertArc(new CountedArc(s, e, &live));
    EXPECT_GT(live, 400);
    // Each arc stands in two nodes; Clear deletes through the outgoing lists only, so none is
    // deleted twice.
    g.Clear();
    EXPECT_EQ(0, live);
    for (int p = 0; p <= 80; ++p) EXPECT_EQ(nullptr, g.GetNode(p));
    g.InsertArc(new CountedArc(5, 9, &live));  // usable again after Clear
    g.InsertArc(new CountedArc(0, 80, &live));
    EXPECT_EQ("5-9", Incoming(g, 9));
  }
  EXPECT_EQ(0, live);
}

TEST(GldTest, PositionsNeedNotStartAtZero) {
  int live = 0;
  {
    // Nodes are stored by position minus the first: 10 is slot 0 and 14 is slot 4.
    Graph g(10, 14);
    EXPECT_EQ(10, g.GetFirst());
    EXPECT_EQ(14, g.GetLast());
    EXPECT_FALSE(g.Contains(9));
    EXPECT_TRUE(g.Contains(14));
    g.InsertArc(new CountedArc(10, 14, &live));
    EXPECT_EQ("10-14", Outgoing(g, 10));
    EXPECT_TRUE(ZentTest::FailsAssertion([&] {
      // A local arc works here because it is refused, 8 lying before the graph; an accepted one
      // would be deleted by the graph.
      CountedArc early(8, 12, &live);
      g.InsertArc(&early);
    }));
    // A last position before the first makes a graph without positions, so even its first, 3, is
    // outside.
    Graph none(3, 2);
    EXPECT_FALSE(none.Contains(2));
    EXPECT_FALSE(none.Contains(3));
  }
  EXPECT_EQ(0, live);
}

// An arc of another shape: public fields and its own disposal, read through
// a traits class.
struct PlainArc {
  int from, to;
};
// Destroy is static and has no object to count in, so the count is global and the test resets it
// first.
int g_plainDisposed = 0;
struct PlainArcTraits {
  // PlainArc has no GetStart or GetEnd, so the default traits would not compile for it.
  static int Start(const PlainArc& a) { return a.from; }
  static int End(const PlainArc& a) { return a.to; }
  static void Destroy(PlainArc* a) {
    ++g_plainDisposed;
    delete a;
  }
};

TEST(GldTest, AnArcTypeOfAnotherShapeComesThroughItsTraits) {
  g_plainDisposed = 0;
  {
    CGLD<PlainArc, PlainArcTraits> g(0, 3);
    g.InsertArc(new PlainArc{0, 2});
    g.InsertArc(new PlainArc{2, 3});
    PlainArc* last = new PlainArc{0, 3};
    g.InsertArc(last);
    g.DeleteArc(last);
    EXPECT_EQ(1, g_plainDisposed);
    EXPECT_EQ(1, g.GetIncomingCount(3));
  }
  // One went through DeleteArc and two through the destructor, all by way of the traits' Destroy.
  EXPECT_EQ(3, g_plainDisposed);
}

}  // namespace
