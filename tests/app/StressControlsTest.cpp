/*
 * Tests the control factories on their own, without a main window: a radio group built from the
 * design entry RadioGroup9, an up-down stepper bound to a text box, and text boxes that turn line
 * breaks and tabs into spaces. Each test makes its own TControls, and the created text box can
 * later be looked up in it by name.
 */
#include "StressControls.h"

#include "StressDesign.h"

#include <QApplication>
#include <QClipboard>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(StressControls, RadioGroupCanShowNoItemChosen)
{
    TControls controls;
    TRadioGroup *group = CreateRadioGroup(controls, *FindDesignControl(u"RadioGroup9"_s), nullptr);
    // The group has no parent, so the unique_ptr owns and deletes it.
    std::unique_ptr<TRadioGroup> owner(group);
    // The group starts with no item chosen, and -1 clears the choice again, leaving every button
    // unchecked.
    EXPECT_EQ(group->ItemIndex(), -1);
    group->SetItemIndex(2);
    EXPECT_EQ(group->ItemIndex(), 2);
    group->SetItemIndex(-1);
    EXPECT_EQ(group->ItemIndex(), -1);
    for (int i = 0; i < group->Count(); ++i)
        EXPECT_FALSE(group->Item(i)->isChecked());

    // The user still chooses one item at a time.
    int clicks = 0;
    QObject::connect(group, &TRadioGroup::Clicked, [&clicks] { ++clicks; });
    // The group is shown before the clicks are sent; each click fires Clicked once and leaves one
    // item checked.
    group->show();
    QTest::mouseClick(group->Item(0), Qt::LeftButton);
    QTest::mouseClick(group->Item(1), Qt::LeftButton);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_FALSE(group->Item(0)->isChecked());
    EXPECT_EQ(clicks, 2);
}

TEST(StressControls, UpDownStepsTheTextWithinItsRange)
{
    TControls controls;
    QWidget parent;
    QLineEdit *box = CreateTextBox(controls, u"Edit5"_s, u"199"_s, &parent);
    // Steps stay within 2 to 200. Empty or non-number text counts as 2 before the step, so "" +1
    // gives 3; a value above the range is stepped and then held at 200, so 500 −1 gives 200, not
    // 199.
    TUpDown upDown(u"UpDown1"_s, box, 2, 200, &parent);
    // clang-format off
    struct Case { const char *text; int delta; const char *after; } cases[] = {
        {"199", +1, "200"}, {"200", +1, "200"}, {"3", -1, "2"}, {"2", -1, "2"},
        {"", +1, "3"},      {"x", -1, "2"},     {"500", -1, "200"},
    };
    // clang-format on
    for (const Case &c : cases) {
        box->setText(QString::fromUtf8(c.text));
        upDown.Step(c.delta);
        EXPECT_EQ(box->text(), QString::fromUtf8(c.after)) << c.text << " " << c.delta;
    }
    box->setText(u"12"_s);
    // The Down arrow key in the box steps by −1, just as Step(-1) does.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(box->text(), u"11");
}

TEST(StressControls, TextBoxesStayOnOneLine)
{
    TControls controls;
    std::unique_ptr<QLineEdit> box(CreateTextBox(controls, u"Edit33"_s, u"a\r\nb"_s, nullptr));
    // At creation CRLF becomes two spaces; pasted text follows the same rule, with a tab and an LF
    // each becoming one space.
    EXPECT_EQ(box->text(), u"a  b");
    QTest::keyClicks(box.get(), u"c"_s);
    QApplication::clipboard()->setText(u"\tx\ny"_s);
    box->paste();
    EXPECT_EQ(box->text(), u"a  bc x y");
    EXPECT_EQ(controls.Edit(u"Edit33"_s), box.get());
}
