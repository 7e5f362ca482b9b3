#pragma once

#include <QColor>

namespace vt::ui {

// A background that something shown over the grid gives cells, such as the
// marks of a comparison; an invalid colour leaves a cell to the grid's own.
class CellShading {
public:
    virtual ~CellShading() = default;
    // For the cell at table column `col`, table row `row`.
    virtual QColor background(int col, int row) const = 0;
};

}  // namespace vt::ui
