/*
 * Serves a numeric matrix and separate text columns as one table. The constructor builds map_,
 * which turns a view column into either a text key or a matrix column; data() and export_rows()
 * both go through it and then through number() or text(), which answer a missing cell with a null
 * pointer. Screen and export so share one column order, but the export carries raw doubles where
 * the screen shows formatted text.
 */
#include "gui/table_model.h"

#include "core/units.h"

#include <QItemSelectionModel>
#include <QTableView>

#include <cmath>

NumericTableModel::NumericTableModel(QStringList headers, QStringList units,
                                     std::vector<std::vector<double>> values,
                                     std::map<int, QStringList> text_columns, QStringList tooltips,
                                     QObject* parent)
    : QAbstractTableModel(parent), headers_(std::move(headers)), units_(std::move(units)),
      values_(std::move(values)), text_(std::move(text_columns)), tooltips_(std::move(tooltips)) {
    if (tooltips_.isEmpty())
        for (qsizetype i = 0; i < headers_.size(); ++i)
            tooltips_.append(QString());
    // Only numeric columns advance j, so the matrix columns close up around the text ones: four
    // headers with text at 1 give (Num, 0), (Text, 1), (Num, 1), (Num, 2).
    int j = 0;
    for (int c = 0; c < int(headers_.size()); ++c)
        map_.emplace_back(text_.count(c) ? std::pair{Kind::Text, c} : std::pair{Kind::Num, j++});
}

NumericTableModel::NumericTableModel(QStringList headers, QStringList units,
                                     std::vector<std::vector<double>> values, QObject* parent)
    : NumericTableModel(std::move(headers), std::move(units), std::move(values), {}, {}, parent) {}

// Cells of a table have no children, so a valid parent must report zero rows.
int NumericTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(values_.size());
}

int NumericTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(headers_.size());
}

// The caller guarantees the shapes; a broken guarantee gives an empty cell instead of a read
// out of bounds inside a paint event.
const double* NumericTableModel::number(int row, int column) const {
    if (row < 0 || row >= int(values_.size()) || column < 0 ||
        column >= int(values_[std::size_t(row)].size()))
        return nullptr;
    return &values_[std::size_t(row)][std::size_t(column)];
}

const QString* NumericTableModel::text(int row, int column) const {
    const auto it = text_.find(column);
    if (it == text_.end() || row < 0 || row >= int(it->second.size()))
        return nullptr;
    return &it->second[row];
}

QVariant NumericTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= int(map_.size()) || index.row() >= rowCount())
        return {};
    const auto [kind, j] = map_[std::size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        if (kind == Kind::Text) {
            const QString* cell = text(index.row(), j);
            return cell ? QVariant(*cell) : QVariant();
        } else {
            const double* cell = number(index.row(), j);
            return cell ? QVariant(QString::fromStdString(kelvaris::core::format_number(*cell)))
                        : QVariant();
        }
    case Qt::TextAlignmentRole:
        return int(kind == Kind::Text ? Qt::AlignLeft | Qt::AlignVCenter
                                      : Qt::AlignRight | Qt::AlignVCenter);
    // The unformatted double, for code that needs the value and not its displayed digits. A NaN
    // cell comes back as NaN here, unlike in the export.
    case Qt::UserRole:
        if (kind == Kind::Num) {
            const double* cell = number(index.row(), j);
            return cell ? QVariant(*cell) : QVariant();
        }
        return {};
    default: return {};
    }
}

QVariant NumericTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= int(headers_.size()))
        return {};
    if (role == Qt::DisplayRole) {
        // The unit list may be shorter than the headers. A missing or empty unit drops the second
        // line: "p" with "bar" gives "p" above "[bar]", without a unit just "p".
        const QString unit = section < units_.size() ? units_[section] : QString();
        return unit.isEmpty() ? headers_[section]
                              : headers_[section] + QStringLiteral("\n[") + unit + u']';
    }
    if (role == Qt::ToolTipRole && section < tooltips_.size() && !tooltips_[section].isEmpty())
        return tooltips_[section];
    return {};
}

std::vector<std::vector<kelvaris::core::Cell>> NumericTableModel::export_rows() const {
    std::vector<std::vector<kelvaris::core::Cell>> rows;
    rows.reserve(values_.size());
    for (int r = 0; r < int(values_.size()); ++r) {
        std::vector<kelvaris::core::Cell> row;
        row.reserve(map_.size());
        for (const auto& [kind, j] : map_) {
            // The empty cell goes in first, so a missing text or a number that is not finite still
            // holds its place and later columns stay aligned.
            row.emplace_back();
            if (kind == Kind::Text) {
                if (const QString* cell = text(r, j))
                    row.back().emplace<std::string>(cell->toStdString());
            } else if (const double* cell = number(r, j); cell && std::isfinite(*cell)) {
                row.back().emplace<double>(*cell);
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// setModel() gives the view a fresh selection model, so both old pointers are read before it and
// deleted after it, when the view has let go of them. Either may be null on a view without a
// model, which delete accepts. The new model must not be the current one, since that one is
// deleted here.
void replace_model(QTableView* view, QAbstractItemModel* model) {
    QAbstractItemModel* old_model = view->model();
    QItemSelectionModel* old_selection = view->selectionModel();
    view->setModel(model);
    delete old_selection;
    delete old_model;
}
