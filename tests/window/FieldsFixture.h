#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include "support/QtColors.h"
#include "tests/window/WindowFixture.h"
#include "ui/EntryFields.h"

namespace quillon {

// The verdict a field's colours show; kUncoloured when they match none.
constexpr uint8_t kUncoloured = 255;
inline uint8_t ShownVerdict(const QLineEdit* edit) {
    const TColor base = FromQColor(edit->palette().color(QPalette::Active, QPalette::Base));
    const TColor text = FromQColor(edit->palette().color(QPalette::Active, QPalette::Text));
    for (const TVerdict v : {vdAccepted, vdAdjusted, vdRejected}) {
        const TFieldColors colors = FieldColors(v);
        if (base == ResolveColor(colors.Background) && text == ResolveColor(colors.Text)) {
            return v;
        }
    }
    return kUncoloured;
}

// Typing as the operator does: a field is focused, its text selected and the keys typed over
// it (an empty text as Backspace); Tab leaves it.
inline void FocusOn(QWidget* widget) {
    widget->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(widget->hasFocus());
}
inline void TypeOver(QLineEdit* edit, const QString& text) {
    FocusOn(edit);
    edit->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(edit, Qt::Key_Backspace);
    } else {
        QTest::keyClicks(edit, text);
    }
}
inline void LeaveField(QWidget* widget) {
    ASSERT_TRUE(widget->hasFocus());
    QTest::keyClick(widget, Qt::Key_Tab);
    ASSERT_FALSE(widget->hasFocus());
}
// Shows the window and makes it the active one, so the focus moves as on screen.
inline void ShowActive(QWidget* window) {
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QApplication::processEvents();  // the first paint draws the diagram
}

// A shown, active window on both boards, opened on an empty settings store.
class FieldsTest : public WindowTest {
  protected:
    void SetUp() override {
        AddBothBoards();
        Open();
    }
    void Open() {
        Registry.Values.clear();
        Registry.KeyExists = false;
        MakeForm();
        SettlePlan();
        ShowActive(Form.get());
    }
    TTestPlan& S() const { return F().Settings(); }
};

}  // namespace quillon
