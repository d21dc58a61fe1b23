#pragma once
// The read-only model behind the numeric table views: a matrix already in display units, with
// text columns (such as the phase) inserted at given view positions, and the column heads
// "name\n[unit]". It is also the source of the table exports.

#include "core/export.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <map>
#include <utility>
#include <vector>

// Outside the namespace so that its translation context is its class name.
class NumericTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum class Kind { Text, Num };

    // `values`: rows × numeric columns in display units, NaN where a value cannot be computed.
    // `text_columns`: view-column index -> one text per row; a key outside 0..headers−1 is
    // ignored. `tooltips`: one per header, or empty for none.
    NumericTableModel(QStringList headers, QStringList units,
                      std::vector<std::vector<double>> values,
                      std::map<int, QStringList> text_columns = {}, QStringList tooltips = {},
                      QObject* parent = nullptr);
    NumericTableModel(QStringList headers, QStringList units,
                      std::vector<std::vector<double>> values, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // One row per matrix row, one cell per view column: a finite number, empty for NaN or
    // infinity, or the text of a text column.
    std::vector<std::vector<kelvaris::core::Cell>> export_rows() const;
    QStringList headers() const { return headers_; }
    QStringList units() const { return units_; }

private:
    // The number at [row, matrix column], or nullptr when the caller's matrix is too short.
    const double* number(int row, int column) const;
    const QString* text(int row, int column) const;

    QStringList headers_;
    QStringList units_;
    std::vector<std::vector<double>> values_;
    std::map<int, QStringList> text_;
    QStringList tooltips_;
    std::vector<std::pair<Kind, int>> map_; // per view column: (Text, c) or (Num, j)
};

class QTableView;

// Gives `view` a new model (or none) and deletes the old one with the selection model the view
// made for it: the view takes ownership of neither.
void replace_model(QTableView* view, QAbstractItemModel* model);
