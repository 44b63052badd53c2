#include "app/AboutBox.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "app/ProgramVersion.h"
#include "tests/window/FieldsFixture.h"
#include "tests/window/WindowFixture.h"

namespace quillon {
namespace {

class AboutBoxTest : public WindowTest {};

// F1 in the window opens the About box over it: window-modal, so the window takes no second
// F1 while it shows, with the version and the window's icon; OK closes it for good.
TEST_F(AboutBoxTest, F1OpensTheAboutBoxWithTheVersionAndIcon) {
    MakeForm();
    QPixmap red(32, 32);
    red.fill(Qt::red);
    Form->setWindowIcon(QIcon(red));
    ShowActive(Form.get());
    ASSERT_EQ(Form->findChild<QMessageBox*>(), nullptr);

    QTest::keyClick(Form.get(), Qt::Key_F1);
    const QList<QMessageBox*> boxes = Form->findChildren<QMessageBox*>();
    ASSERT_EQ(boxes.size(), 1);
    const QPointer<QMessageBox> box = boxes.front();
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->windowTitle(), "About Vandrel Quillon 6");
    EXPECT_TRUE(box->text().contains(QStringLiteral("Version %1").arg(kProgramVersion)))
        << box->text().toStdString();
    EXPECT_EQ(box->iconPixmap().toImage().pixel(10, 10), QColor(Qt::red).rgb());

    box->button(QMessageBox::Ok)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
}

}  // namespace
}  // namespace quillon
