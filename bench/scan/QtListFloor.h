#pragma once
// The honest floor of bench_scan: the networks of a scan put straight into a Qt table model shown
// by a QTreeView set up like the platform's list view (no tree decoration, uniform rows, 16-pixel
// pictures), sorted once by name and painted. No window handles, no messages, no platform layer:
// what any Qt program showing the same rows would at least pay.

#include <QString>

#include <memory>
#include <vector>

class QTreeView;
class QtListModel;

// One row: the cells of the network list's six columns.
struct QtListRow
{
    QString name;
    int level = 0;    // 0 to 5, a picture
    int security = 0; // 0 to 3, a picture
    QString channel;
    bool infrastructure = true; // a picture
    QString feature;
};

class QtListFloor
{
public:
    // A shown view of `width` × `height` pixels.
    QtListFloor(int width, int height);
    ~QtListFloor();
    QtListFloor(const QtListFloor&) = delete;
    QtListFloor& operator=(const QtListFloor&) = delete;

    // Replaces the rows and sorts them by name (letter case ignored); the event loop paints them.
    void Show(std::vector<QtListRow> rows);
    int RowCount() const;

private:
    std::unique_ptr<QtListModel> m_model;
    std::unique_ptr<QTreeView> m_view;
};
