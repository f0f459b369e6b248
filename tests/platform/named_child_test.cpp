// Children found by name: of the kind asked for, at any depth or directly only; a name
// the parent does not hold stops the program, naming the name, the kind and the parent.
#include <QObject>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/named_child.h"

namespace {

class TNamedThing : public QObject {
public:
  using QObject::QObject;
};

struct NamedChildTest : ::testing::Test {
  NamedChildTest() {
    Root.setObjectName(QStringLiteral("Root"));
    // A child of another kind under the same name comes first.
    Plain = new QObject(&Root);
    Plain->setObjectName(QStringLiteral("Item"));
    Inner = new QObject(&Root);
    Deep = new TNamedThing(Inner);
    Deep->setObjectName(QStringLiteral("Item"));
    Timer = new QTimer(&Root);
    Timer->setObjectName(QStringLiteral("Tick"));
  }
  QObject Root;
  QObject *Plain = nullptr, *Inner = nullptr;
  TNamedThing* Deep = nullptr;
  QTimer* Timer = nullptr;
};

TEST_F(NamedChildTest, FindsTheChildOfTheKindAskedFor) {
  EXPECT_EQ(NamedChild<TNamedThing>(Root, "Item"), Deep);
  EXPECT_EQ(NamedChild<QObject>(Root, "Item"), Plain);
  EXPECT_EQ(NamedChild<QTimer>(Root, "Tick", Qt::FindDirectChildrenOnly), Timer);
  // The optional query answers null instead.
  EXPECT_EQ(FindNamedChild<TNamedThing>(Root, "Item", Qt::FindDirectChildrenOnly), nullptr);
  EXPECT_EQ(FindNamedChild<QTimer>(Root, "Item"), nullptr);
}

TEST_F(NamedChildTest, AMissingNameOrKindStopsTheProgramNamingIt) {
  EXPECT_DEATH(NamedChild<QObject>(Root, "NoSuch"), "no QObject \"NoSuch\" on QObject \"Root\"");
  EXPECT_DEATH(NamedChild<QTimer>(Root, "Item"), "no QTimer \"Item\" on QObject \"Root\"");
  EXPECT_DEATH(NamedChild<TNamedThing>(Root, "Item", Qt::FindDirectChildrenOnly), "TNamedThing.*\"Item\".*Root");
}

}  // namespace
