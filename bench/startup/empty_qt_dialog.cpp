// The yardstick of bench_startup: the least a Qt program with one dialog does before the dialog
// is on the screen. It shows a dialog with one label and waits until it is killed.

#include <QApplication>
#include <QDialog>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle("Empty dialog");
    dialog.resize(320, 240);
    QLabel label("A label", &dialog);
    label.move(20, 20);
    dialog.show();
    return application.exec();
}
