// The yardstick of bench_startup: the least a Qt program with one dialog does before the dialog
// is on the screen. It shows an empty dialog and waits until it is killed.

#include <QApplication>
#include <QDialog>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle("Empty dialog");
    dialog.resize(320, 240);
    dialog.show();
    return application.exec();
}
