// The smallest Qt Widgets program with a window of the same size: the yardstick for the
// program's start-up time and memory.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal Qt Window"));
    window.resize(785, 513);
    window.show();
    return app.exec();
}
