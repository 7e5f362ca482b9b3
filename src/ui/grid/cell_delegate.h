#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

#include "ui/grid/cell_editor.h"

namespace vt::ui {

// Draws the grid's cells and runs their in-place editor. A cell is drawn on
// one line 2 pixels in from its corner; selected cells other than the
// current one in the highlight colours; the current cell with a dotted focus
// frame while the grid has the focus. Every change of the editor's text is
// written to the cell at once.
class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit CellDelegate(QObject* parent = nullptr);

    // The open editor, or nullptr.
    CellEditor* editor() const { return editor_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

signals:
    void editorCreated(vt::ui::CellEditor* editor) const;
    void editorDestroyed() const;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    mutable QPointer<CellEditor> editor_;
};

}  // namespace vt::ui
