// The TARNEX functions as a Calc add-in: a UNO component over the library's array functions.
//
// Calc hands a range that can only be a reference over as its cell range object: the add-in
// asks it where its values lie before reading them (a whole column or sheet costs what its
// values cost), reads every sheet of a 3-D reference where the function counts, and refuses one
// where the result takes the range's shape. The spline table, mostly another formula's result,
// comes as rows of cells (a double, a string, void for an error cell). Single values come as
// doubles, as Calc's own functions take them; the optional choice of method comes as it stands
// (void when left out). A refusal throws IllegalArgumentException, which Calc shows as Err:502,
// and its reason goes to the user: an error box over Calc's window, or a line in tarnex.log in
// the user profile when it has none. The Function Wizard's texts are in CalcAddIns.xcu.

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unordered_map>
#include <utility>
#include <vector>

#include <com/sun/star/awt/MessageBoxButtons.hpp>
#include <com/sun/star/awt/MessageBoxType.hpp>
#include <com/sun/star/awt/Toolkit.hpp>
#include <com/sun/star/awt/XMessageBox.hpp>
#include <com/sun/star/awt/XToolkit2.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XLocalizable.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/lang/XServiceName.hpp>
#include <com/sun/star/lang/XSingleComponentFactory.hpp>
#include <com/sun/star/registry/XRegistryKey.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/PathSubstitution.hpp>
#include <com/sun/star/util/XStringSubstitution.hpp>
#include <cppuhelper/factory.hxx>
#include <cppuhelper/implbase4.hxx>
#include <cppuhelper/implementationentry.hxx>
#include <cppuhelper/supportsservice.hxx>
#include <org/tarnex/calc/XTarnex.hpp>
#include <osl/file.hxx>
#include <rtl/ustring.hxx>

#include "tarnex.h"

namespace {

namespace uno = com::sun::star::uno;
namespace css = com::sun::star;
using uno::Any;
using uno::Reference;
using uno::Sequence;
using uno::UNO_QUERY;
using uno::UNO_QUERY_THROW;
using rtl::OUString;
using rtl::OUStringToOString;

constexpr char kImplementationName[] = "org.tarnex.calc.TarnexAddIn";
constexpr char kServiceName[] = "org.tarnex.calc.Tarnex";
constexpr char kAddInService[] = "com.sun.star.sheet.AddIn";

// How tall Calc makes a sheet (and with its large sheets on): a range this tall is a whole column, A:A.
constexpr sal_Int32 kSheetRows[] = {1048576, 16777216};
// Up to this many cells a range is read whole in one call; a larger one is first asked where its values are.
constexpr long long kSmallRange = 1 << 16;
// A range's values are read as one block when it spans at most this many times their cells, else block by block.
constexpr long long kSparseFactor = 4;
// An element and its mirror differ when they are further apart than this many times the larger
// magnitude: four units of rounding, so that a matrix computed symmetric up to rounding is not told.
const double kAsymmetryTolerance = 4 * std::ldexp(1.0, -52);
// A sheet may hold many cells refused for the same reason: one box says it for all of them.
constexpr double kRepeatSeconds = 5.0;
// How many calls' told lines are remembered, so that a recalculation does not tell them again.
constexpr size_t kRememberedCalls = 100000;
// The log is bounded: past this size it becomes tarnex.log.1 (replacing the one before) and starts anew.
constexpr off_t kLogLimit = 1 << 20;
constexpr char kLogName[] = "tarnex.log";

// What a range argument may hold, as CellFlags.
constexpr sal_Int32 kNumbers = css::sheet::CellFlags::VALUE | css::sheet::CellFlags::DATETIME |
                               css::sheet::CellFlags::FORMULA;
constexpr sal_Int32 kContents = kNumbers | css::sheet::CellFlags::STRING;

// A call that gives no result: the text says why.
struct Refusal {
    std::string text;
};
// An error cell in an argument: the call gives an error and nothing is told, as when Calc stops a call.
struct CellError {};

std::string utf8(const OUString& text) {
    return OUStringToOString(text, RTL_TEXTENCODING_UTF8).getStr();
}

OUString unicode(const std::string& text) {
    return OUString(text.data(), static_cast<sal_Int32>(text.size()), RTL_TEXTENCODING_UTF8);
}

// The shortest text that reads back to the same double, written as Python's repr writes it: fixed
// notation for decimal exponents -4 to 15 (with ".0" for a whole number), else d.ddde+XX.
std::string shortest(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buffer[64];
    auto done = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string text(buffer, done.ptr);
    std::string sign;
    if (text[0] == '-') {
        sign = "-";
        text.erase(0, 1);
    }
    size_t e = text.find('e');
    int exponent = std::stoi(text.substr(e + 1));
    std::string digits = text.substr(0, 1) + (e > 2 ? text.substr(2, e - 2) : "");
    std::string out;
    if (exponent >= -4 && exponent < 16) {
        if (exponent >= 0) {
            if (digits.size() <= static_cast<size_t>(exponent) + 1) {
                out = digits + std::string(exponent + 1 - digits.size(), '0') + ".0";
            } else {
                out = digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
            }
        } else {
            out = "0." + std::string(-exponent - 1, '0') + digits;
        }
    } else {
        out = digits.substr(0, 1) + (digits.size() > 1 ? "." + digits.substr(1) : "");
        char tail[16];
        std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += tail;
    }
    return sign + out;
}

// A whole double as its integer digits (Python's int() of it, printed).
std::string wholeText(double value) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return buffer;
}

std::string cellName(size_t row, size_t column) {
    return "row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1);
}

// A range's numbers, row after row, and its shape. A range read from nothing (a whole column
// without values) has no rows; like an empty list it counts as a column of none.
struct Matrix {
    size_t rows = 0;
    size_t columns = 1;
    std::vector<double> values;

    size_t count() const { return values.size(); }
    size_t longerSide() const { return std::max(rows, columns); }
    // The series the filters and the fit read: the longer side, or 0 when a side is 0.
    size_t seriesLength() const { return count() >= longerSide() ? longerSide() : 0; }
};

// The lines a call tells beside its result, each once, in the order told.
struct Told {
    std::vector<std::string> lines;
    void note(const std::string& line) {
        if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
    }
};

// Rows of cells as a Matrix: a blank or a text cell is refused, naming where it lies. A void cell is an
// error cell in a range object's cells, and an empty element in an array Calc hands over (a blank).
enum class Void { error, blank };

Matrix numbersOf(const Sequence<Sequence<Any>>& cells, const std::string& name, Void meaning = Void::error) {
    Matrix m;
    m.rows = static_cast<size_t>(cells.getLength());
    m.columns = m.rows ? static_cast<size_t>(cells[0].getLength()) : 1;
    m.values.reserve(m.rows * m.columns);
    for (sal_Int32 r = 0; r < cells.getLength(); ++r) {
        const Sequence<Any>& row = cells[r];
        for (sal_Int32 c = 0; c < row.getLength(); ++c) {
            const Any& cell = row[c];
            switch (cell.getValueTypeClass()) {
            case uno::TypeClass_DOUBLE:
                m.values.push_back(*static_cast<const double*>(cell.getValue()));
                break;
            case uno::TypeClass_STRING: {
                OUString text = *static_cast<const OUString*>(cell.getValue());
                if (text.isEmpty())
                    throw Refusal{name + ": " + cellName(r, c) + " is blank; every cell must hold a number"};
                throw Refusal{name + ": " + cellName(r, c) + " holds the text \"" + utf8(text) + "\", not a number"};
            }
            case uno::TypeClass_VOID:
                if (meaning == Void::blank)
                    throw Refusal{name + ": " + cellName(r, c) + " is blank; every cell must hold a number"};
                throw CellError{};
            default: {
                double value = 0;
                if (!(cell >>= value)) throw CellError{};
                m.values.push_back(value);
            }
            }
        }
    }
    return m;
}

std::string propertyText(const Reference<uno::XInterface>& object, const char* name) {
    OUString text;
    Reference<css::beans::XPropertySet>(object, UNO_QUERY_THROW)->getPropertyValue(OUString::createFromAscii(name)) >>=
        text;
    return utf8(text);
}

// The parts of text between separators that stand outside single quotes.
std::vector<std::string> splitOutsideQuotes(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\'') {
            quoted = !quoted;
        } else if (text[i] == separator && !quoted) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(text.substr(start));
    return parts;
}

// The sheet names of a range's absolute name ("$Sheet1.$A$1:$Sheet3.$B$2"): one, or the first and the last.
std::vector<std::string> sheetNames(const std::string& absolute) {
    std::vector<std::string> names;
    for (std::string part : splitOutsideQuotes(absolute, ':')) {
        part.erase(0, part.find_first_not_of('$'));
        if (!part.empty() && part[0] == '\'') {
            std::string name;
            for (size_t i = 1; i < part.size(); ++i) {
                if (part[i] == '\'') {
                    if (i + 1 >= part.size() || part[i + 1] != '\'') break;
                    ++i;
                }
                name += part[i];
            }
            names.push_back(name);
        } else if (size_t dot = part.rfind('.'); dot != std::string::npos) {
            names.push_back(part.substr(0, dot));
        }
    }
    return names;
}

std::string withoutDollars(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '$'), text.end());
    return text;
}

css::table::CellRangeAddress addressOf(const Reference<css::table::XCellRange>& range) {
    return Reference<css::sheet::XCellRangeAddressable>(range, UNO_QUERY_THROW)->getRangeAddress();
}

long long rowsOf(const css::table::CellRangeAddress& a) { return a.EndRow - a.StartRow + 1LL; }
long long columnsOf(const css::table::CellRangeAddress& a) { return a.EndColumn - a.StartColumn + 1LL; }

Sequence<Sequence<Any>> dataOf(const Reference<css::table::XCellRange>& range) {
    return Reference<css::sheet::XCellRangeData>(range, UNO_QUERY_THROW)->getDataArray();
}

// One range argument: its object, its absolute name, and the ranges it covers on each sheet.
struct Argument {
    Reference<css::table::XCellRange> range;
    std::string absolute;
    std::vector<Reference<css::table::XCellRange>> sheets;
};

// The range on each sheet it spans, in the sheets' order: one range unless it is a 3-D reference.
// Calc hands a 3-D reference over as one range object that reads only its first sheet; its
// absolute name still names the last sheet.
Argument argumentOf(const Reference<css::table::XCellRange>& range, const Reference<css::beans::XPropertySet>& document) {
    if (!range.is()) throw CellError{};
    Argument argument{range, propertyText(range, "AbsoluteName"), {}};
    std::vector<std::string> names = sheetNames(argument.absolute);
    if (names.size() < 2 || names.front() == names.back()) {
        argument.sheets.push_back(range);
        return argument;
    }
    Reference<css::sheet::XSpreadsheetDocument> spreadsheets(document, UNO_QUERY);
    if (!spreadsheets.is())
        throw Refusal{"the 3-D range " + argument.absolute + " cannot be read sheet by sheet here; give it sheet by sheet"};
    Reference<css::sheet::XSpreadsheets> sheets = spreadsheets->getSheets();
    Reference<css::container::XIndexAccess> byIndex(sheets, UNO_QUERY_THROW);
    css::table::CellRangeAddress a = addressOf(range);
    Reference<css::table::XCellRange> lastSheet(sheets->getByName(unicode(names.back())), UNO_QUERY_THROW);
    sal_Int16 last = addressOf(lastSheet).Sheet;
    sal_Int16 first = std::min(a.Sheet, last);
    last = std::max(a.Sheet, last);
    for (sal_Int16 k = first; k <= last; ++k) {
        Reference<css::table::XCellRange> sheet(byIndex->getByIndex(k), UNO_QUERY_THROW);
        argument.sheets.push_back(sheet->getCellRangeByPosition(a.StartColumn, a.StartRow, a.EndColumn, a.EndRow));
    }
    return argument;
}

// A range of one sheet as rows of cells, read only as far as its values need.
//
// A 3-D range is refused: the result takes the shape of its range, and a 3-D range has none. A
// whole column ends at its last value. A range holding a blank is refused before it is read,
// naming the first blank row after row, so a large range costs what its values cost.
Sequence<Sequence<Any>> cellsOf(const Argument& argument, const std::string& name) {
    if (argument.sheets.size() > 1)
        throw Refusal{name + ": the 3-D range " + withoutDollars(argument.absolute) + " spans " +
                      std::to_string(argument.sheets.size()) +
                      " sheets; the result takes the shape of one sheet's range, so give the range of one sheet"};
    Reference<css::table::XCellRange> range = argument.range;
    css::table::CellRangeAddress a = addressOf(range);
    long long rows = rowsOf(a), columns = columnsOf(a);
    if (rows * columns <= kSmallRange) return dataOf(range);
    Reference<css::sheet::XCellRangesQuery> query(range, UNO_QUERY_THROW);
    if (std::find(std::begin(kSheetRows), std::end(kSheetRows), rows) != std::end(kSheetRows)) {
        Sequence<css::table::CellRangeAddress> held =
            Reference<css::sheet::XSheetCellRanges>(query->queryContentCells(kContents), UNO_QUERY_THROW)
                ->getRangeAddresses();
        sal_Int32 end = -1;
        for (const auto& h : held) end = std::max(end, h.EndRow);
        if (end < 0) return {};
        range = range->getCellRangeByPosition(0, 0, static_cast<sal_Int32>(columns - 1), end - a.StartRow);
        query.set(range, UNO_QUERY_THROW);
    }
    Sequence<css::table::CellRangeAddress> empty =
        Reference<css::sheet::XSheetCellRanges>(query->queryEmptyCells(), UNO_QUERY_THROW)->getRangeAddresses();
    if (empty.getLength()) {
        // Each blank block's first cell row after row is its top-left one: the earliest of those is the first blank.
        std::pair<sal_Int32, sal_Int32> first{empty[0].StartRow, empty[0].StartColumn};
        for (const auto& e : empty) first = std::min(first, std::make_pair(e.StartRow, e.StartColumn));
        throw Refusal{name + ": " + cellName(first.first - a.StartRow, first.second - a.StartColumn) +
                      " is blank; every cell must hold a number"};
    }
    return dataOf(range);
}

Matrix rangeNumbers(const Argument& argument, const std::string& name) {
    return numbersOf(cellsOf(argument, name), name);
}

void countedFrom(const Sequence<Sequence<Any>>& cells, std::vector<double>& numbers) {
    for (const Sequence<Any>& row : cells) {
        for (const Any& cell : row) {
            switch (cell.getValueTypeClass()) {
            case uno::TypeClass_DOUBLE:
                numbers.push_back(*static_cast<const double*>(cell.getValue()));
                break;
            case uno::TypeClass_STRING:
                break;
            default:
                throw CellError{};
            }
        }
    }
}

// The numbers of a range, blanks and text skipped, on every sheet of a 3-D range, as Calc's statistics
// count. Only the blocks holding values or formulas are read (text constants are skipped unread), as
// one block where they lie close together, else block by block.
std::vector<double> countedNumbers(const Argument& argument) {
    std::vector<double> numbers;
    for (const Reference<css::table::XCellRange>& part : argument.sheets) {
        css::table::CellRangeAddress a = addressOf(part);
        if (rowsOf(a) * columnsOf(a) <= kSmallRange) {
            countedFrom(dataOf(part), numbers);
            continue;
        }
        Reference<css::sheet::XSheetCellRanges> held(
            Reference<css::sheet::XCellRangesQuery>(part, UNO_QUERY_THROW)->queryContentCells(kNumbers),
            UNO_QUERY_THROW);
        Sequence<css::table::CellRangeAddress> addresses = held->getRangeAddresses();
        if (!addresses.getLength()) continue;
        sal_Int32 top = addresses[0].StartRow, left = addresses[0].StartColumn;
        sal_Int32 bottom = addresses[0].EndRow, right = addresses[0].EndColumn;
        long long cells = 0;
        for (const auto& h : addresses) {
            top = std::min(top, h.StartRow);
            left = std::min(left, h.StartColumn);
            bottom = std::max(bottom, h.EndRow);
            right = std::max(right, h.EndColumn);
            cells += rowsOf(h) * columnsOf(h);
        }
        if ((bottom - top + 1LL) * (right - left + 1LL) <= kSparseFactor * cells) {
            countedFrom(dataOf(part->getCellRangeByPosition(left - a.StartColumn, top - a.StartRow,
                                                            right - a.StartColumn, bottom - a.StartRow)),
                        numbers);
        } else {
            Reference<css::container::XIndexAccess> blocks(held, UNO_QUERY_THROW);
            for (sal_Int32 k = 0; k < blocks->getCount(); ++k)
                countedFrom(dataOf(Reference<css::table::XCellRange>(blocks->getByIndex(k), UNO_QUERY_THROW)),
                            numbers);
        }
    }
    return numbers;
}

// The bounds of a range as one list: a column or a row in its order, a block row after row. A
// block whose bounds then decrease somewhere is told, naming the first such pair: it was most
// likely meant to be read column after column.
std::vector<double> boundsOf(const Argument& argument, const std::string& name, Told& told) {
    Matrix m = rangeNumbers(argument, name);
    if (m.rows > 1 && m.columns > 1) {
        for (size_t k = 1; k < m.values.size(); ++k) {
            if (m.values[k] < m.values[k - 1]) {
                told.note(name + ": the " + std::to_string(m.values.size()) + " bounds of " + std::to_string(m.rows) +
                          " rows and " + std::to_string(m.columns) +
                          " columns are read row after row and then do not ascend: " +
                          cellName((k - 1) / m.columns, (k - 1) % m.columns) + " holds " + shortest(m.values[k - 1]) +
                          " and " + cellName(k / m.columns, k % m.columns) + " holds " + shortest(m.values[k]) +
                          "; give the bounds as one column or one row");
                break;
            }
        }
    }
    return std::move(m.values);
}

// (i, j) of the pair i < j of a square matrix whose element M[i][j] and mirror M[j][i] differ most.
//
// A pair differs when its two are neither equal nor both NaN and are further apart than
// kAsymmetryTolerance times the larger magnitude; a NaN against a number counts as the largest
// difference; among equal differences the first pair row after row is kept.
std::optional<std::pair<size_t, size_t>> largestAsymmetry(const Matrix& m) {
    size_t n = m.rows;
    std::optional<std::pair<int, double>> worst;
    std::optional<std::pair<size_t, size_t>> where;
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            double a = m.values[i * n + j], b = m.values[j * n + i];
            if (a == b) continue;
            std::pair<int, double> key;
            if (std::isnan(a) || std::isnan(b)) {
                if (std::isnan(a) && std::isnan(b)) continue;
                key = {1, 0.0};
            } else {
                double difference = std::fabs(a - b);
                if (!(difference > kAsymmetryTolerance * std::max(std::fabs(a), std::fabs(b)))) continue;
                key = {0, difference};
            }
            if (!worst || key > *worst) {
                worst = key;
                where = std::make_pair(i, j);
            }
        }
    }
    return where;
}

// A single value that must be a whole number (Calc hands every number over as a double).
double whole(double number, const std::string& name) {
    if (!std::isfinite(number) || number != std::floor(number))
        throw Refusal{name + " must be a whole number, not " + shortest(number)};
    return number;
}

// A whole number within low .. high, as the C argument takes it.
int within(double number, const std::string& name, long long low, long long high) {
    if (number < static_cast<double>(low) || number > static_cast<double>(high))
        throw Refusal{name + " must lie in " + std::to_string(low) + " .. " + std::to_string(high) + ", not " +
                      wholeText(number)};
    return static_cast<int>(number);
}

// The optional choice of the accurate method: left out (void), FALSE or 0 the defined function,
// TRUE or 1 the accurate one. Calc's logical values are the numbers 0 and 1, so any other number,
// a text or more than one cell is refused rather than taken for TRUE: a workbook that means one
// method gets that one. One cell of a range or an array arrives as rows of one cell.
bool accurateOf(const Any& value) {
    const std::string name = "accurate";
    Any choice = value;
    if (Sequence<Sequence<Any>> cells; choice >>= cells) {
        sal_Int32 rows = cells.getLength(), columns = rows ? cells[0].getLength() : 0;
        if (rows != 1 || columns != 1)
            throw Refusal{name + " must be one value, TRUE or FALSE, not " + std::to_string(rows) + " x " +
                          std::to_string(columns) + " cells"};
        choice = cells[0][0];
        // An error cell of a range comes void: the cell shows its own error.
        if (!choice.hasValue()) throw CellError{};
    }
    switch (choice.getValueTypeClass()) {
    case uno::TypeClass_VOID:
        return false;
    case uno::TypeClass_BOOLEAN:
        return *static_cast<const sal_Bool*>(choice.getValue());
    case uno::TypeClass_STRING:
        throw Refusal{name + " must be TRUE or FALSE, not the text \"" +
                      utf8(*static_cast<const OUString*>(choice.getValue())) + "\""};
    default: {
        double number = 0;
        if (!(choice >>= number)) throw CellError{};
        if (number == 0) return false;
        if (number == 1) return true;
        throw Refusal{name + " must be TRUE or FALSE (1 or 0), not " + shortest(number)};
    }
    }
}

// A refusal of an array function: the library's sentence, without its "LABEL: " lead.
void check(tarnex_status status, const char* label) {
    if (status >= 0) return;
    char text[256] = {};
    tarnex_last_reason(text, sizeof text);
    std::string sentence = text, lead = std::string(label) + ": ";
    if (sentence.compare(0, lead.size(), lead) == 0) sentence.erase(0, lead.size());
    throw Refusal{sentence};
}

using Rows = Sequence<Sequence<double>>;

Rows rowsFrom(const double* values, size_t rows, size_t columns) {
    Rows out(static_cast<sal_Int32>(rows));
    auto* row = out.getArray();
    for (size_t r = 0; r < rows; ++r) {
        row[r] = Sequence<double>(values + r * columns, static_cast<sal_Int32>(columns));
    }
    return out;
}

Rows shapedLike(const std::vector<double>& result, const Matrix& data) {
    if (data.rows == 0) return {};
    return rowsFrom(result.data(), data.rows, data.columns);
}

double* at(std::vector<double>& v) { return v.empty() ? nullptr : v.data(); }

// The lines last told for each call, the oldest forgotten beyond a bound.
class Remembered {
public:
    // True when the call's lines are new (first told, or changed since).
    bool remember(const std::string& call, const std::vector<std::string>& lines) {
        std::lock_guard<std::mutex> hold(mutex_);
        auto found = index_.find(call);
        if (found != index_.end()) {
            order_.splice(order_.end(), order_, found->second);
            if (found->second->second == lines) return false;
            found->second->second = lines;
            return true;
        }
        order_.emplace_back(call, lines);
        index_[call] = std::prev(order_.end());
        while (order_.size() > kRememberedCalls) {
            index_.erase(order_.front().first);
            order_.pop_front();
        }
        return true;
    }

private:
    std::mutex mutex_;
    std::list<std::pair<std::string, std::vector<std::string>>> order_;
    std::unordered_map<std::string, decltype(order_)::iterator> index_;
};

// True when this Calc has no window to show a box in (headless, or invisible for a script).
bool headless() {
    const char* plugin = std::getenv("SAL_USE_VCLPLUGIN");
    if (plugin && std::strcmp(plugin, "svp") == 0) return true;
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    std::string argument;
    while (std::getline(file, argument, '\0')) {
        if (argument == "--headless" || argument == "-headless" || argument == "--invisible" ||
            argument == "-invisible")
            return true;
    }
    return false;
}

std::string bits(double value) {
    char text[32];
    unsigned long long word;
    std::memcpy(&word, &value, sizeof word);
    std::snprintf(text, sizeof text, "%016llx", word);
    return text;
}

// A table's values in a few bytes for a call's key: their count and a 64-bit FNV-1a of their bits.
std::string digest(const std::vector<double>& values) {
    uint64_t hash = 14695981039346656037ull;
    for (double value : values) {
        unsigned char bytes[sizeof value];
        std::memcpy(bytes, &value, sizeof value);
        for (unsigned char byte : bytes) hash = (hash ^ byte) * 1099511628211ull;
    }
    char text[48];
    std::snprintf(text, sizeof text, "%zu:%016llx", values.size(), static_cast<unsigned long long>(hash));
    return text;
}

using Base = cppu::WeakImplHelper4<org::tarnex::calc::XTarnex, css::lang::XServiceName, css::lang::XServiceInfo,
                                   css::lang::XLocalizable>;

class TarnexAddIn : public Base {
public:
    explicit TarnexAddIn(const Reference<uno::XComponentContext>& context) : context_(context) {}

    Rows SAL_CALL frequency(const Reference<css::table::XCellRange>& data, const Reference<css::table::XCellRange>& bins,
                            const Reference<css::beans::XPropertySet>& document) override {
        return run<Rows>("TX.FREQUENCY", document, [&](Told& told, std::string& key) {
            Argument dataArgument = argumentOf(data, document), binsArgument = argumentOf(bins, document);
            key += dataArgument.absolute + '\x1f' + binsArgument.absolute;
            std::vector<double> numbers = countedNumbers(dataArgument);
            std::vector<double> bounds = boundsOf(binsArgument, "bins", told);
            // The bounds go as one list, so the counts come back as one column of their number plus one.
            if (bounds.empty()) throw Refusal{"bins hold no bound"};
            std::vector<double> counts(bounds.size() + 1);
            check(tarnex_frequency_array(at(numbers), numbers.size(), bounds.data(), bounds.size(), counts.data(),
                                         nullptr, 0),
                  "FREQUENCY");
            return rowsFrom(counts.data(), counts.size(), 1);
        });
    }

    Rows SAL_CALL diagonalize(const Reference<css::table::XCellRange>& matrix, const Any& accurate,
                              const Reference<css::beans::XPropertySet>& document) override {
        return run<Rows>("TX.DIAGONALIZE", document, [&](Told& told, std::string& key) {
            Argument argument = argumentOf(matrix, document);
            bool exact = accurateOf(accurate);
            key += argument.absolute + (exact ? "\x1f" "accurate" : "");
            Matrix m = rangeNumbers(argument, "matrix");
            size_t n = m.rows;
            if (m.columns != n) throw Refusal{"Symmetric matrix must be square"};
            std::vector<double> vectors(n * n), values(n);
            auto solve = exact ? tarnex_diagonalize_accurate_array : tarnex_diagonalize_array;
            check(solve(at(m.values), n, at(vectors), at(values), nullptr, nullptr, 0),
                  exact ? "DIAGONALIZE (accurate)" : "DIAGONALIZE");
            // Only a matrix the library took is told about: a refused one has its own line.
            if (auto pair = largestAsymmetry(m)) {
                auto [i, j] = *pair;
                told.note("matrix: not symmetric: " + cellName(i, j) + " holds " + shortest(m.values[i * n + j]) +
                          " but " + cellName(j, i) + " holds " + shortest(m.values[j * n + i]) +
                          "; the upper triangle is used");
            }
            vectors.insert(vectors.end(), values.begin(), values.end());
            return rowsFrom(vectors.data(), n + 1, n);
        });
    }

    Rows SAL_CALL polycurvefit(const Reference<css::table::XCellRange>& x, const Reference<css::table::XCellRange>& y,
                               double degree, const Any& accurate,
                               const Reference<css::beans::XPropertySet>& document) override {
        return run<Rows>("TX.POLYCURVEFIT", document, [&](Told& told, std::string& key) {
            Argument xArgument = argumentOf(x, document), yArgument = argumentOf(y, document);
            bool exact = accurateOf(accurate);
            key += xArgument.absolute + '\x1f' + yArgument.absolute + '\x1f' + bits(degree) +
                   (exact ? "\x1f" "accurate" : "");
            Matrix xs = rangeNumbers(xArgument, "x"), ys = rangeNumbers(yArgument, "y");
            int d = within(whole(degree, "degree"), "degree", -0x8000, 0x7FFF);
            size_t n = xs.longerSide();
            if (ys.count() < n)
                throw Refusal{"y holds " + std::to_string(ys.count()) + " values; x gives " + std::to_string(n) +
                              " points"};
            if (1 <= d && n <= static_cast<size_t>(d) + 1)
                told.note(std::to_string(n) + " points are too few for degree " + std::to_string(d) +
                          " (it needs at least " + std::to_string(d + 2) + "): every value is 0 and singular is True");
            if (d >= 1 && xs.count() < n)
                throw Refusal{"x is " + std::to_string(xs.rows) + " x " + std::to_string(xs.columns) +
                              ": no values along one side"};
            size_t terms = static_cast<size_t>(std::max(d + 1, 0));
            std::vector<double> coefficients(terms), errors(terms), statistics(4), fitted(n), residuals(n);
            auto fit = exact ? tarnex_polycurvefit_accurate_array : tarnex_polycurvefit_array;
            check(fit(at(xs.values), at(ys.values), n, d, at(coefficients), at(errors), statistics.data(), at(fitted),
                      at(residuals), nullptr, 0),
                  exact ? "POLYCURVEFIT (accurate)" : "POLYCURVEFIT");
            // The record's three-column table: fitted values and residuals, and the coefficients over their
            // errors and the statistics at the rows the library lays them out; every other cell 0.
            auto row = [&](int statistic) { return static_cast<size_t>(tarnex_fit_statistic_row(d, statistic)); };
            size_t rows = std::max<size_t>(
                n, tarnex_fit_result_rows(static_cast<uint32_t>(std::min<size_t>(n, 0xFFFFFFFFu)), d));
            std::vector<double> cells(3 * rows);
            for (size_t i = 0; i < n; ++i) {
                cells[3 * i] = fitted[i];
                cells[3 * i + 1] = residuals[i];
            }
            for (size_t i = 0; i < terms; ++i) {
                cells[3 * (row(TARNEX_FIT_COEFFICIENTS) + i) + 2] = coefficients[i];
                cells[3 * (row(TARNEX_FIT_ERRORS) + i) + 2] = errors[i];
            }
            const std::pair<int, size_t> placed[] = {{TARNEX_FIT_STD_ERROR, TARNEX_ARRAY_FIT_STD_ERROR},
                                                     {TARNEX_FIT_R_SQUARED, TARNEX_ARRAY_FIT_R_SQUARED},
                                                     {TARNEX_FIT_CORRELATION, TARNEX_ARRAY_FIT_CORRELATION},
                                                     {TARNEX_FIT_SINGULAR, TARNEX_ARRAY_FIT_SINGULAR}};
            for (auto [statistic, index] : placed) cells[3 * row(statistic) + 2] = statistics[index];
            return rowsFrom(cells.data(), rows, 3);
        });
    }

    Rows SAL_CALL cubicsplines(const Reference<css::table::XCellRange>& x, const Reference<css::table::XCellRange>& y,
                               const Reference<css::beans::XPropertySet>& document) override {
        return run<Rows>("TX.CUBICSPLINES", document, [&](Told& told, std::string& key) {
            Argument xArgument = argumentOf(x, document), yArgument = argumentOf(y, document);
            key += xArgument.absolute + '\x1f' + yArgument.absolute;
            Matrix xs = rangeNumbers(xArgument, "x"), ys = rangeNumbers(yArgument, "y");
            size_t n = xs.rows;
            if (ys.count() < n)
                throw Refusal{"y holds " + std::to_string(ys.count()) + " values; x gives " + std::to_string(n) +
                              " points"};
            // The knots are the first n values in storage order.
            for (size_t i = 1; i < n && i < xs.count(); ++i) {
                if (!(xs.values[i] > xs.values[i - 1])) {
                    told.note("the knots do not increase (x[" + std::to_string(i) + "] = " + shortest(xs.values[i]) +
                              " follows " + shortest(xs.values[i - 1]) +
                              "): the table is not a spline through the points");
                    break;
                }
            }
            if (n < 2) throw Refusal{"x has " + std::to_string(n) + " rows: a spline needs at least 2 points"};
            if (xs.count() < n)
                throw Refusal{"x is " + std::to_string(n) + " x " + std::to_string(xs.columns) +
                              ": no values in its rows"};
            std::vector<double> table(4 * (n - 1));
            check(tarnex_cubicsplines_array(xs.values.data(), ys.values.data(), n, table.data(), nullptr, 0),
                  "CUBICSPLINES");
            return rowsFrom(table.data(), n - 1, 4);
        });
    }

    double SAL_CALL calcspline(const Reference<css::table::XCellRange>& knots, const Sequence<Sequence<Any>>& table,
                               double t, const Reference<css::beans::XPropertySet>& document) override {
        return run<double>("TX.CALCSPLINE", document, [&](Told& told, std::string& key) {
            Argument knotsArgument = argumentOf(knots, document);
            Matrix ks = rangeNumbers(knotsArgument, "knots"), coefficients = numbersOf(table, "table", Void::blank);
            key += knotsArgument.absolute + '\x1f' + bits(t) + '\x1f' + digest(coefficients.values);
            size_t n = ks.rows;
            if (n >= 2 && coefficients.count() < 4 * (n - 1))
                throw Refusal{"table holds " + std::to_string(coefficients.count()) + " values; " + std::to_string(n) +
                              " knots need 4 x " + std::to_string(n - 1)};
            if (n < 2) throw Refusal{"knots have " + std::to_string(n) + " rows: a spline needs at least 2 knots"};
            if (ks.count() < n)
                throw Refusal{"knots are " + std::to_string(n) + " x " + std::to_string(ks.columns) +
                              ": no values in their rows"};
            double value = 0;
            check(tarnex_calcspline_array(ks.values.data(), n, coefficients.values.data(), t, &value), "CALCSPLINE");
            // Only the first and the last knot bound the spline.
            double low = ks.values[0], high = ks.values[n - 1];
            if (!std::isfinite(t)) {
                told.note("t holds " + shortest(t) + ": the result there is not finite either");
            } else if (!(low <= t && t <= high)) {
                told.note("t outside the knots " + shortest(low) + " to " + shortest(high) + " (the first: " +
                          shortest(t) + "): evaluated on the last interval's cubic");
            }
            return value;
        });
    }

    Rows SAL_CALL smoothsg(const Reference<css::table::XCellRange>& data, double window, double order,
                           const Reference<css::beans::XPropertySet>& document) override {
        return run<Rows>("TX.SMOOTHSG", document, [&](Told& told, std::string& key) {
            Argument argument = argumentOf(data, document);
            key += argument.absolute + '\x1f' + bits(window) + bits(order);
            Matrix series = rangeNumbers(argument, "data");
            double windowNumber = whole(window, "window"), orderNumber = whole(order, "order");
            int selector = within(windowNumber, "window", 0, 0xFFFF);
            int derivative = within(orderNumber, "order", 0, 0xFFFF);
            size_t points = tarnex_smoothsg_points(static_cast<uint16_t>(selector));
            size_t length = series.longerSide();
            if (points && length < points)
                told.note("the series has " + std::to_string(length) + " values, fewer than the " +
                          std::to_string(points) + " points of the window: the result is all zeros");
            // The filter reads and writes the first series length values; the rest of a 2-D result stays 0.
            std::vector<double> result(series.count());
            check(tarnex_smoothsg_array(at(series.values), series.seriesLength(), selector, derivative, at(result)),
                  "SMOOTHSG");
            return shapedLike(result, series);
        });
    }

    Rows SAL_CALL smoothweights(const Reference<css::table::XCellRange>& data,
                                const Reference<css::table::XCellRange>& weights, double divisor,
                                const Reference<css::beans::XPropertySet>& document) override {
        return run<Rows>("TX.SMOOTHWEIGHTS", document, [&](Told& told, std::string& key) {
            Argument dataArgument = argumentOf(data, document), weightsArgument = argumentOf(weights, document);
            key += dataArgument.absolute + '\x1f' + weightsArgument.absolute + '\x1f' + bits(divisor);
            Matrix series = rangeNumbers(dataArgument, "data"), w = rangeNumbers(weightsArgument, "weights");
            size_t count = w.longerSide();
            if (count % 2 == 0)
                told.note(std::to_string(count) + " weights, an even number: the result is all zeros");
            else if (series.longerSide() < count)
                told.note("the series has " + std::to_string(series.longerSide()) + " values, fewer than the " +
                          std::to_string(count) + " weights: the result is all zeros");
            std::vector<double> result(series.count());
            check(tarnex_smoothweights_array(at(series.values), series.seriesLength(), at(w.values), w.seriesLength(),
                                             divisor, at(result)),
                  "SMOOTHWEIGHTS");
            return shapedLike(result, series);
        });
    }

    // XServiceName, XServiceInfo.
    OUString SAL_CALL getServiceName() override { return OUString::createFromAscii(kServiceName); }
    OUString SAL_CALL getImplementationName() override { return OUString::createFromAscii(kImplementationName); }
    sal_Bool SAL_CALL supportsService(const OUString& name) override { return cppu::supportsService(this, name); }
    Sequence<OUString> SAL_CALL getSupportedServiceNames() override { return serviceNames(); }

    // XLocalizable: the texts are English in every locale.
    void SAL_CALL setLocale(const css::lang::Locale& locale) override { locale_ = locale; }
    css::lang::Locale SAL_CALL getLocale() override { return locale_; }

    static Sequence<OUString> serviceNames() {
        Sequence<OUString> names(2);
        names.getArray()[0] = OUString::createFromAscii(kServiceName);
        names.getArray()[1] = OUString::createFromAscii(kAddInService);
        return names;
    }

private:
    // compute's result, or IllegalArgumentException with the reason, which is told to the user. A line
    // told beside a result is told once for the same call (the same function over the same ranges and
    // values, in the same document) until its text changes: a recalculation does not repeat it.
    template <typename Result, typename Compute>
    Result run(const char* title, const Reference<css::beans::XPropertySet>& document, Compute compute) {
        Told told;
        std::string key = documentIdentity(document) + '\x1f' + title + '\x1f';
        std::optional<std::string> reason;
        Result result{};
        try {
            result = compute(told, key);
        } catch (const CellError&) {
            // The cell shows its own error; Calc would have stopped the call before it began.
            throw css::lang::IllegalArgumentException(unicode(std::string(title) + ": an error cell in an argument"),
                                                      static_cast<cppu::OWeakObject*>(this), 0);
        } catch (const Refusal& refusal) {
            reason = refusal.text;
        } catch (const std::bad_alloc&) {
            reason = "Out of memory";
        }
        if (!told.lines.empty() && remembered_.remember(key, told.lines)) {
            for (const std::string& line : told.lines) tell(title, line);
        }
        if (reason) {
            tell(title, *reason);
            throw css::lang::IllegalArgumentException(unicode(std::string(title) + ": " + *reason),
                                                      static_cast<cppu::OWeakObject*>(this), 0);
        }
        return result;
    }

    static std::string documentIdentity(const Reference<css::beans::XPropertySet>& document) {
        try {
            if (document.is()) return propertyText(document, "RuntimeUID");
        } catch (const uno::Exception&) {
        }
        return std::to_string(reinterpret_cast<uintptr_t>(document.get()));
    }

    // Shows the line in a box when Calc has a window; logs it when it has none or no box could be shown.
    void tell(const char* title, const std::string& text) {
        bool shown = false;
        if (!headless()) {
            try {
                shown = box(title, text);
            } catch (const uno::Exception&) {
                shown = false;  // a box that cannot be made must not turn into a second error
            }
        }
        if (!shown) log(std::string(title) + ": " + text);
    }

    static double now() {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    // Shows the text in an error box over the current window; false when there is none to show it in.
    // The same text as the box answered less than kRepeatSeconds ago counts as shown.
    bool box(const char* title, const std::string& text) {
        std::string line = std::string(title) + ": " + text;
        {
            std::lock_guard<std::mutex> hold(stateMutex_);
            if (line == lastBox_ && now() - lastAnswered_ < kRepeatSeconds) return true;
        }
        Reference<css::frame::XDesktop2> desktop = css::frame::Desktop::create(context_);
        Reference<css::frame::XFrame> frame = desktop->getCurrentFrame();
        if (!frame.is()) return false;
        // A box runs the event loop, which may recalculate more cells: one box at a time.
        std::unique_lock<std::mutex> one(boxMutex_, std::try_to_lock);
        if (!one.owns_lock()) return false;
        Reference<css::awt::XToolkit2> toolkit = css::awt::Toolkit::create(context_);
        Reference<css::awt::XWindowPeer> parent(frame->getContainerWindow(), UNO_QUERY);
        Reference<css::awt::XMessageBox> message = toolkit->createMessageBox(
            parent, css::awt::MessageBoxType_ERRORBOX, css::awt::MessageBoxButtons::BUTTONS_OK,
            OUString::createFromAscii(title), unicode(text));
        message->execute();
        Reference<css::lang::XComponent>(message, UNO_QUERY_THROW)->dispose();
        std::lock_guard<std::mutex> hold(stateMutex_);
        lastBox_ = line;
        lastAnswered_ = now();
        return true;
    }

    std::string logPath() {
        Reference<css::util::XStringSubstitution> substitution = css::util::PathSubstitution::create(context_);
        OUString url = substitution->substituteVariables("$(user)", true), path;
        osl::FileBase::getSystemPathFromFileURL(url, path);
        return utf8(path) + "/" + kLogName;
    }

    void log(const std::string& line) {
        try {
            std::string path = logPath();
            std::lock_guard<std::mutex> hold(stateMutex_);
            struct stat status;
            if (::stat(path.c_str(), &status) == 0 && status.st_size >= kLogLimit)
                std::rename(path.c_str(), (path + ".1").c_str());
            std::time_t seconds = std::time(nullptr);
            std::tm local{};
            localtime_r(&seconds, &local);
            char stamp[32];
            std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
            std::ofstream file(path, std::ios::app | std::ios::binary);
            file << stamp << ' ' << line << '\n';
        } catch (const uno::Exception&) {
            // nowhere left to tell; the cells still show the error
        }
    }

    Reference<uno::XComponentContext> context_;
    css::lang::Locale locale_;
    Remembered remembered_;
    std::mutex stateMutex_, boxMutex_;
    std::string lastBox_;
    double lastAnswered_ = -kRepeatSeconds;
};

Reference<uno::XInterface> SAL_CALL create(const Reference<uno::XComponentContext>& context) {
    return static_cast<cppu::OWeakObject*>(new TarnexAddIn(context));
}

OUString SAL_CALL implementationName() { return OUString::createFromAscii(kImplementationName); }

Sequence<OUString> SAL_CALL supportedServiceNames() { return TarnexAddIn::serviceNames(); }

const cppu::ImplementationEntry kEntries[] = {
    {create, implementationName, supportedServiceNames, cppu::createSingleComponentFactory, nullptr, 0},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0}};

}  // namespace

extern "C" SAL_DLLPUBLIC_EXPORT void* component_getFactory(const char* implementation, void* serviceManager,
                                                           void* registryKey) {
    return cppu::component_getFactoryHelper(implementation, serviceManager, registryKey, kEntries);
}
