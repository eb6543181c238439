#include "csv.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <memory_resource>
#include <span>

#include "tarnex.h"

namespace tarnex::cli {
namespace {

const std::string kTooManyCells =
    "a row of more than " + std::to_string(kMaxCells) + " cells: no range is that wide";
// No number needs more characters than this, blanks around it included.
constexpr std::size_t kMaxCellLength = 400;
const std::string kTooLongCell =
    "a cell longer than " + std::to_string(kMaxCellLength) + " characters: no number needs that many";

// The lines with quotes, and their cells unquoted: one store per file, freed in one piece.
using TextStore = std::pmr::monotonic_buffer_resource;

struct Cell {
    std::string_view text;  // in the file's text, or its TextStore
    std::uint32_t column = 0;  // 1-based byte position where the cell starts
    bool quoted = false;
};

// A line's cells.
class Cells {
public:
    Cells() = default;
    Cells(const Cell* first, std::size_t count) : first_(first), count_(static_cast<std::uint32_t>(count)) {}
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const Cell& operator[](std::size_t i) const { return first_[i]; }
    const Cell& back() const { return first_[count_ - 1]; }
    void pop_back() { --count_; }
    const Cell* begin() const { return first_; }
    const Cell* end() const { return first_ + count_; }

private:
    const Cell* first_ = nullptr;
    std::uint32_t count_ = 0;
};

// A line of a file. Only a line with quotes is split as it is read (its cells may refuse it);
// any other is split when its cells are wanted, from the file's text.
struct Line {
    std::size_t begin = 0;        // in the file's text
    std::uint32_t firstCell = 0;  // of a line split as it was read, in Lines::cells
    std::uint32_t cellCount = 0;
    bool blank = true;
    bool split = false;
};

// A file as read: the text of its lines that are not blank, one after the other (no line end,
// carriage return or byte order mark), its lines (line i is number i + 1), and the cells of the
// lines split as they were read. Small: a line is 24 bytes, a cell is kept for a quoted line only.
struct Lines {
    std::string text;
    std::unique_ptr<TextStore> store;
    std::vector<Cell> cells;
    std::vector<Line> lines;

    // Line i's text runs to where the next line's begins.
    std::string_view textOf(std::size_t i) const {
        const std::size_t end = i + 1 < lines.size() ? lines[i + 1].begin : text.size();
        return std::string_view(text).substr(lines[i].begin, end - lines[i].begin);
    }
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsBlankText(std::string_view text) {
    for (char c : text)
        if (!IsBlank(c)) return false;
    return true;
}

// Splits one line into cells. A line without quotes can be refused only for the count of its
// cells; a quoted cell's text goes to store.
class Splitter {
public:
    Splitter(const std::string& name, const CsvOptions& options, TextStore* store)
        : name_(name), options_(options), store_(store) {}

    [[noreturn]] void fail(std::size_t line, std::size_t column, const std::string& what) const {
        throw InputError(name_ + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what);
    }

    // Adds the cells of line, line number number of the file, to out; line outlives them.
    void split(std::string_view line, std::size_t number, std::vector<Cell>& out) const {
        const std::size_t first = out.size();
        auto add = [&](const Cell& cell) {
            if (out.size() - first == kMaxCells) fail(number, cell.column, kTooManyCells);
            out.push_back(cell);
        };
        std::size_t pos = 0;
        if (options_.delimiter == ' ') {
            // Runs of blanks separate the cells; blanks at either end are no cells.
            for (;;) {
                while (pos < line.size() && IsBlank(line[pos])) ++pos;
                if (pos >= line.size()) break;
                Cell cell;
                cell.column = static_cast<std::uint32_t>(pos + 1);
                if (line[pos] == '"') {
                    pos = readQuoted(line, pos, number, cell);
                    if (pos < line.size() && !IsBlank(line[pos])) fail(number, pos + 1, "text after a quoted cell");
                } else {
                    std::size_t end = pos;
                    while (end < line.size() && !IsBlank(line[end])) ++end;
                    cell.text = line.substr(pos, end - pos);
                    pos = end;
                }
                add(cell);
            }
            return;
        }
        for (;;) {
            Cell cell;
            cell.column = static_cast<std::uint32_t>(pos + 1);
            std::size_t lead = pos;
            while (lead < line.size() && IsBlank(line[lead]) && line[lead] != options_.delimiter) ++lead;
            if (lead < line.size() && line[lead] == '"') {
                pos = readQuoted(line, lead, number, cell);
                while (pos < line.size() && line[pos] != options_.delimiter) {
                    if (!IsBlank(line[pos])) fail(number, pos + 1, "text after a quoted cell");
                    ++pos;
                }
            } else {
                std::size_t end = line.find(options_.delimiter, pos);
                if (end == std::string::npos) end = line.size();
                cell.text = line.substr(pos, end - pos);
                pos = end;
            }
            add(cell);
            if (pos >= line.size()) break;
            ++pos;  // the delimiter
            if (pos == line.size()) {
                add(Cell{std::string_view(), static_cast<std::uint32_t>(pos + 1), false});  // an empty last cell
                break;
            }
        }
    }

    // A copy of text in the store.
    std::string_view keep(std::string_view text) const {
        if (text.empty()) return {};
        auto* copy = static_cast<char*>(store_->allocate(text.size(), 1));
        std::memcpy(copy, text.data(), text.size());
        return {copy, text.size()};
    }

private:
    // Reads the quoted cell opening at line[open]; returns the position after its closing quote.
    std::size_t readQuoted(std::string_view line, std::size_t open, std::size_t number, Cell& cell) const {
        cell.quoted = true;
        std::string text;
        std::size_t pos = open + 1;
        for (;;) {
            if (pos >= line.size()) fail(number, open + 1, "quoted cell is not closed");
            if (line[pos] == '"') {
                if (pos + 1 < line.size() && line[pos + 1] == '"') {
                    text += '"';
                    pos += 2;
                    continue;
                }
                cell.text = keep(text);
                return pos + 1;
            }
            text += line[pos++];
        }
    }

    const std::string& name_;
    const CsvOptions& options_;
    TextStore* store_;
};

// Reads the lines of a file, with every bound checked as the bytes come.
class Reader {
public:
    Reader(std::string name, const CsvOptions& options)
        : name_(std::move(name)), options_(options), splitter_(name_, options, store_.get()) {}

    [[noreturn]] void fail(std::size_t line, std::size_t column, const std::string& what) const {
        splitter_.fail(line, column, what);
    }

    // Room for about bytes more of input, made before they come: the lines of a file of usual
    // size are then never moved, and the pages reserved beyond the last are never touched.
    void expect(std::size_t bytes) {
        lines_.reserve(std::min(lines_.size() + bytes + 1, kLargestLineReserve));
        bytes_.reserve(std::min(bytes_.size() + bytes, kLargestReserve));
    }

    // Feeds bytes; throws as soon as they can no longer make a range.
    void put(const char* bytes, std::size_t count) {
        const char* const end = bytes + count;
        while (bytes != end) {
            const auto* newline = static_cast<const char*>(std::memchr(bytes, '\n', static_cast<std::size_t>(end - bytes)));
            putWithinLine(bytes, newline != nullptr ? newline : end);
            if (newline == nullptr) break;
            endLine();
            bytes = newline + 1;
        }
    }

    Lines finish() {
        if (bytes_.size() > lineStart_) endLine();
        return Lines{std::move(bytes_), std::move(store_), std::move(cells_), std::move(lines_)};
    }

private:
    // Beyond these a larger file grows the buffers as it comes.
    static constexpr std::size_t kLargestReserve = 1 << 22;
    static constexpr std::size_t kLargestLineReserve = 1 << 16;

    // Bytes of one line, no line end among them: every bound checked at its byte, as it comes.
    void putWithinLine(const char* begin, const char* end) {
        if (options_.delimiter != ' ') {
            putBetweenDelimiters(begin, end);
            return;
        }
        // Runs of blanks delimit: a cell ends at the first blank of a run.
        std::size_t size = bytes_.size() - lineStart_;
        bool afterBlank = size > 0 && IsBlank(bytes_.back());
        for (const char* p = begin; p != end; ++p) {
            const char c = *p;
            if (IsBlank(c)) {
                if (!afterBlank && ++delimiters_ > kMaxCells)
                    fail(lines_.size() + 1, size + 1, kTooManyCells);
                cellStart_ = size + 1;
            } else if (size - cellStart_ >= kMaxCellLength) {
                fail(lines_.size() + 1, cellStart_ + 1, kTooLongCell);
            }
            afterBlank = IsBlank(c);
            ++size;
        }
        bytes_.append(begin, end);
    }

    // The same for a delimiter that is one byte, a run between two of them at a time.
    void putBetweenDelimiters(const char* begin, const char* end) {
        std::size_t size = bytes_.size() - lineStart_;
        for (const char* p = begin;;) {
            const auto* delimiter =
                static_cast<const char*>(std::memchr(p, options_.delimiter, static_cast<std::size_t>(end - p)));
            const char* stop = delimiter != nullptr ? delimiter : end;
            size += static_cast<std::size_t>(stop - p);
            if (size - cellStart_ > kMaxCellLength)
                fail(lines_.size() + 1, cellStart_ + 1, kTooLongCell);
            if (delimiter == nullptr) break;
            if (++delimiters_ > kMaxCells) fail(lines_.size() + 1, size + 1, kTooManyCells);
            cellStart_ = ++size;
            p = delimiter + 1;
        }
        bytes_.append(begin, end);
    }

    void endLine() {
        const std::size_t number = lines_.size() + 1;
        if (bytes_.size() > lineStart_ && bytes_.back() == '\r') bytes_.pop_back();
        if (number == 1 && bytes_.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes_.erase(0, 3);  // byte order mark
        Line line;
        line.begin = lineStart_;
        const std::string_view text = std::string_view(bytes_).substr(lineStart_);
        line.blank = IsBlankText(text);
        if (line.blank) {
            bytes_.resize(lineStart_);  // nothing of a blank line is read again
        } else {
            // Only these lines can be refused for their cells: the others are split when wanted.
            if (text.find('"') != std::string_view::npos || delimiters_ >= kMaxCells) {
                line.split = true;
                line.firstCell = static_cast<std::uint32_t>(cells_.size());
                splitter_.split(splitter_.keep(text), number, cells_);
                line.cellCount = static_cast<std::uint32_t>(cells_.size() - line.firstCell);
            }
        }
        lines_.push_back(line);
        lineStart_ = bytes_.size();
        cellStart_ = 0;
        delimiters_ = 0;
    }

    std::string name_;
    const CsvOptions& options_;
    std::unique_ptr<TextStore> store_ = std::make_unique<TextStore>();
    Splitter splitter_;
    std::string bytes_;
    std::vector<Line> lines_;
    std::vector<Cell> cells_;     // of the lines split as read
    std::size_t lineStart_ = 0;   // where the current line began in bytes_
    std::size_t cellStart_ = 0;   // where the current cell began, from lineStart_
    std::size_t delimiters_ = 0;  // in the current line
};

std::string& StandardInputUser() {
    static std::string user;
    return user;
}

// Which columns of a file an argument picks; none picks the whole file.
struct Selection {
    bool pick = false;
    bool byName = false;
    std::string name;
    std::size_t first = 0, last = 0;  // 0-based, inclusive
    std::string text;                 // as given, for messages
};

Selection ParseSelection(const std::string& text, const std::string& argument) {
    Selection s;
    s.pick = true;
    s.text = text;
    if (text.empty()) throw InputError(QuoteArgument(argument) + ": no column named after the ':'");
    auto number = [&](std::string_view digits, std::size_t& out) {
        if (digits.empty() || digits.size() > 5) return false;
        for (char c : digits)
            if (c < '0' || c > '9') return false;
        out = static_cast<std::size_t>(std::stoul(std::string(digits)));
        return true;
    };
    std::size_t a = 0, b = 0;
    const std::size_t dash = text.find('-');
    if (number(text, a)) {
        b = a;
    } else if (dash != std::string::npos && number(std::string_view(text).substr(0, dash), a) &&
               number(std::string_view(text).substr(dash + 1), b)) {
    } else {
        s.byName = true;
        s.name = text;
        return s;
    }
    if (a == 0 || b < a)
        throw InputError(QuoteArgument(argument) + ": columns are numbered from 1, and N-M needs N <= M");
    s.first = a - 1;
    s.last = b - 1;
    return s;
}

// Everything left in file, a block at a time (a locked getc per byte was most of a read).
void FeedReader(Reader& reader, FILE* file) {
    struct stat status;
    if (::fstat(::fileno(file), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
        reader.expect(static_cast<std::size_t>(status.st_size));
    char block[1 << 14];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;)
        reader.put(block, got);
}

// A plain rectangle of numbers read in one pass, straight into its values: every line holds
// the first line's count of cells, each cell a finite number ParseDouble takes whole. Anything
// else (blanks, quotes, a byte order mark, a carriage return, an empty or blank line, a NaN,
// a header, a column picked, other delimiters or decimal marks) returns false, and the reader
// line by line reads the text again: every message and warning is that reader's own.
bool ReadPlainRectangle(std::string_view text, const CsvOptions& options, Range& range) {
    if (options.header || options.delimiter == ' ' || options.decimal != '.' || text.empty()) return false;
    const char delimiter = options.delimiter;
    const char* p = text.data();
    const char* const end = p + text.size();
    // A value takes a byte and its delimiter or line end: the reservation is never short, and
    // the pages beyond what the values fill are never touched.
    range.values.reserve(text.size() / 2 + 1);
    std::size_t rows = 0, columns = 0;
    while (p != end) {
        const auto* newline = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* const stop = newline != nullptr ? newline : end;
        std::size_t cells = 0;
        for (;;) {
            const auto* next = static_cast<const char*>(std::memchr(p, delimiter, static_cast<std::size_t>(stop - p)));
            const char* const cellEnd = next != nullptr ? next : stop;
            const std::size_t length = static_cast<std::size_t>(cellEnd - p);
            double value = 0.0;
            if (length == 0 || length > kMaxCellLength || ++cells > kMaxCells ||
                ParseDouble(std::string_view(p, length), value) != NumberStatus::kNumber || !std::isfinite(value))
                return false;
            range.values.push_back(value);
            if (next == nullptr) break;
            p = next + 1;
        }
        if (rows == 0) columns = cells;
        else if (cells != columns) return false;
        ++rows;
        p = newline != nullptr ? newline + 1 : end;
    }
    range.rows = rows;
    range.columns = columns;
    return true;
}

// A file's bytes, in memory that only the read touches.
struct FileText {
    std::unique_ptr<char, void (*)(void*)> data{nullptr, std::free};
    std::size_t size = 0;
    std::string_view view() const { return {data.get(), size}; }
};

// A regular file's bytes in one read (then a block at a time, should the file still grow), or
// false for anything else: a pipe or a device is read as it comes, so that its bounds hold as
// it comes.
bool ReadWholeFile(FILE* file, FileText& text) {
    struct stat status;
    if (::fstat(::fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    std::size_t room = static_cast<std::size_t>(std::max<off_t>(status.st_size, 0)) + 1;
    for (;;) {
        void* grown = std::realloc(text.data.get(), text.size + room);
        if (grown == nullptr) throw std::bad_alloc();
        text.data.release();
        text.data.reset(static_cast<char*>(grown));
        text.size += std::fread(text.data.get() + text.size, 1, room, file);
        if (std::feof(file) || std::ferror(file)) return true;
        room = std::max<std::size_t>(text.size, 1 << 16);
    }
}

// A whole file (or standard input) as its lines, through the bounded reader; or, for a regular
// file that is a plain rectangle of numbers and wants no selection, its range straight away
// (plain then true, lines empty).
Lines ReadFile(const std::string& path, const std::string& name, const CsvOptions& options,
               const std::string& argument, const Selection& selection, Range& plain, bool& isPlain) {
    Reader reader(name, options);
    if (path == "-") {
        std::string& user = StandardInputUser();
        if (!user.empty())
            throw InputError("standard input is wanted twice, by " + QuoteArgument(user) + " and " + QuoteArgument(argument) +
                             ": it can be read only once; save it to a file");
        user = argument;
        FeedReader(reader, stdin);
        if (std::ferror(stdin)) throw InputError("<stdin>: cannot read: " + std::string(std::strerror(errno)));
        return reader.finish();
    }
    if (path.empty()) throw InputError("no file name given (an empty argument)");
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw InputError(name + ": is a directory, not a file");
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) throw InputError(name + ": cannot open: " + std::strerror(errno));
    FileText text;
    if (ReadWholeFile(file.get(), text)) {
        if (std::ferror(file.get())) throw InputError(name + ": cannot read: " + std::strerror(errno));
        if (!selection.pick && ReadPlainRectangle(text.view(), options, plain)) {
            isPlain = true;
            return {};
        }
        plain = Range();
        reader.expect(text.size);
        reader.put(text.data.get(), text.size);
        return reader.finish();
    }
    FeedReader(reader, file.get());
    if (std::ferror(file.get())) throw InputError(name + ": cannot read: " + std::strerror(errno));
    return reader.finish();
}

class Builder {
public:
    Builder(std::string name, const CsvOptions& options) : name_(std::move(name)), options_(options) {}

    [[noreturn]] void fail(std::size_t line, std::size_t column, const std::string& what) const {
        throw InputError(name_ + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what);
    }

    Range build(Lines file, const Selection& selection) {
        file_ = &file;
        Range range;
        const bool header = options_.header || selection.byName;
        std::span<const Line> data = file.lines;
        if (header && !data.empty()) {
            head_ = &data.front();
            data = data.subspan(1);
        }
        dropTrailingDelimiter(data);
        if (head_ != nullptr && options_.header && !selection.byName && !head_->blank && allNumbers(*head_))
            range.warnings.push_back(name_ + ": --header skips the first line, which holds only numbers");
        return selection.pick ? picked(data, selection, range) : whole(data, range);
    }

private:
    std::size_t numberOf(const Line& line) const { return static_cast<std::size_t>(&line - file_->lines.data()) + 1; }

    // The cells of line, valid until the next call.
    Cells cellsOf(const Line& line) {
        if (line.blank) return {};
        Cells cells;
        if (line.split) {
            cells = Cells(file_->cells.data() + line.firstCell, line.cellCount);
        } else {
            scratch_.clear();
            Splitter(name_, options_, file_->store.get()).split(file_->textOf(numberOf(line) - 1), numberOf(line), scratch_);
            cells = Cells(scratch_.data(), scratch_.size());
        }
        if (&line == head_ ? dropHeadLast_ : dropLast_) cells.pop_back();
        return cells;
    }

    // A delimiter at the end of every line of values makes one more, empty, cell: not a column.
    void dropTrailingDelimiter(std::span<const Line> data) {
        if (options_.delimiter == ' ') return;
        bool every = false;
        for (const Line& line : data) {
            if (line.blank) continue;
            if (!endsInBlankCell(line)) return;
            every = true;
        }
        if (!every) return;
        dropLast_ = true;
        dropHeadLast_ = head_ != nullptr && !head_->blank && endsInBlankCell(*head_);
    }

    // Whether line has two cells or more and the last is blank, not quoted. A line not split
    // yet has no quotes: its last cell follows its last delimiter.
    bool endsInBlankCell(const Line& line) {
        if (line.split) {
            const Cells cells = cellsOf(line);
            return cells.size() > 1 && !cells.back().quoted && IsBlankText(cells.back().text);
        }
        const std::string_view text = file_->textOf(numberOf(line) - 1);
        const std::size_t last = text.rfind(options_.delimiter);
        return last != std::string_view::npos && IsBlankText(text.substr(last + 1));
    }

    bool allNumbers(const Line& line) {
        for (const Cell& cell : cellsOf(line)) {
            double value;
            std::string why;
            if (!ParseDecimal(cell.text, options_.decimal, value, why)) return false;
        }
        return true;
    }

    double number(const Cell& cell, std::size_t line, Range& range) const {
        if (IsBlankText(cell.text)) fail(line, cell.column, cell.quoted ? "empty quoted cell" : "empty cell");
        double value = 0.0;
        std::string why;
        if (!ParseDecimal(cell.text, options_.decimal, value, why)) fail(line, cell.column, QuoteText(cell.text) + " " + why);
        if (!std::isfinite(value) && range.firstNonFinite.empty())
            range.firstNonFinite = name_ + ":" + std::to_string(line) + ":" + std::to_string(cell.column) + ": " +
                                   QuoteText(cell.text);
        return value;
    }

    // Room for count values, never more than the file's text could hold (a value takes a byte
    // at least): a first row of many cells reserves no more than the file already takes.
    void reserve(Range& range, std::size_t count) const { range.values.reserve(std::min(count, file_->text.size())); }

    Range whole(std::span<const Line> data, Range& range) {
        while (!data.empty() && data.back().blank) data = data.first(data.size() - 1);
        if (data.empty()) throw InputError(name_ + ": empty file: no values to read");
        const std::size_t columns = cellsOf(data.front()).size();
        reserve(range, data.size() * columns);
        for (const Line& line : data) {
            const std::size_t at = numberOf(line);
            if (line.blank) fail(at, 1, "empty line inside the range");
            const Cells cells = cellsOf(line);
            const std::size_t fields = cells.size();
            if (fields > columns)
                fail(at, cells[columns].column, "row has more values than the first row's " + std::to_string(columns));
            for (const Cell& cell : cells) {
                range.values.push_back(number(cell, at, range));
            }
            if (fields < columns) {
                const Cell& last = cells.back();
                fail(at, last.column + last.text.size() + (last.quoted ? 2 : 0),
                     "row has " + std::to_string(fields) + " values where the first row has " +
                         std::to_string(columns));
            }
        }
        range.rows = data.size();
        range.columns = columns;
        return range;
    }

    Range picked(std::span<const Line> data, const Selection& s, Range& range) {
        std::size_t first = s.first, last = s.last;
        std::string label;
        if (s.byName) {
            if (head_ == nullptr || head_->blank)
                throw InputError(name_ + ": no first line of column names to find " + QuoteArgument(s.name) + " in");
            const Cells names = cellsOf(*head_);
            std::size_t found = names.size();
            for (std::size_t c = 0; c < names.size() && found == names.size(); ++c) {
                std::string_view t = names[c].text;
                while (!t.empty() && IsBlank(t.front())) t.remove_prefix(1);
                while (!t.empty() && IsBlank(t.back())) t.remove_suffix(1);
                if (t == s.name) found = c;
            }
            if (found == names.size())
                throw InputError(name_ + ": no column named " + QuoteArgument(s.name) + " in the first line");
            first = last = found;
            label = "column " + QuoteArgument(s.name);
        } else {
            label = first == last ? "column " + std::to_string(first + 1)
                                  : "columns " + std::to_string(first + 1) + "-" + std::to_string(last + 1);
            std::size_t widest = head_ != nullptr ? cellsOf(*head_).size() : 0;
            for (const Line& line : data) widest = std::max(widest, cellsOf(line).size());
            if (last >= widest)
                throw InputError(name_ + ": has " + std::to_string(widest) + " columns, no column " +
                                 std::to_string(last + 1));
        }
        auto blankAt = [](const Cells& cells, std::size_t c) {
            return c >= cells.size() || IsBlankText(cells[c].text);
        };
        // The range ends at the last row that has a value in a picked column.
        std::size_t end = 0;
        for (std::size_t i = 0; i < data.size(); ++i) {
            const Cells cells = cellsOf(data[i]);
            for (std::size_t c = first; c <= last; ++c)
                if (!blankAt(cells, c)) end = i + 1;
        }
        if (end == 0) throw InputError(name_ + ": " + label + " holds no values");
        reserve(range, end * (last - first + 1));
        for (std::size_t i = 0; i < end; ++i) {
            const std::size_t at = numberOf(data[i]);
            const Cells cells = cellsOf(data[i]);
            for (std::size_t c = first; c <= last; ++c) {
                if (blankAt(cells, c)) {
                    std::size_t column = 1;
                    if (c < cells.size())
                        column = cells[c].column;
                    else if (!cells.empty())
                        column = cells.back().column + cells.back().text.size() + 1;
                    fail(at, column,
                         "empty cell in " + label + ", above more values (a column ends at its first blank below " +
                             "the last value)");
                }
                range.values.push_back(number(cells[c], at, range));
            }
        }
        range.rows = end;
        range.columns = last - first + 1;
        return range;
    }

    std::string name_;
    const CsvOptions& options_;
    const Lines* file_ = nullptr;
    const Line* head_ = nullptr;
    bool dropLast_ = false;      // the last cell of every line of values but the head
    bool dropHeadLast_ = false;  // the head's
    std::vector<Cell> scratch_;  // the cells of the last line split here
};

}  // namespace

bool ParseDecimal(std::string_view text, char decimal, double& value, std::string& why) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    if (text.empty()) {
        why = "is empty";
        return false;
    }
    std::string cell;
    if (decimal == ',') {
        if (text.find('.') != std::string_view::npos) {
            why = "is not a number with ',' as the decimal mark (a point is not read, neither as a decimal mark "
                  "nor between thousands)";
            return false;
        }
        const std::size_t comma = text.find(',');
        if (comma != std::string_view::npos) {
            cell = text;
            cell[comma] = '.';
            text = cell;
        }
    }
    switch (ParseDouble(text, value)) {
        case NumberStatus::kNumber:
            return true;
        case NumberStatus::kOutOfRange:
            why = "is out of the range of a double";
            return false;
        case NumberStatus::kNotANumber:
            break;
    }
    why = "is not a number";
    return false;
}

NumberStatus ParseDouble(std::string_view text, double& value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    // One sign at most: from_chars reads a '-' itself, so a '+' may only stand before a digit or point.
    if (begin != end && *begin == '+') {
        ++begin;
        if (begin != end && (*begin == '-' || *begin == '+')) return NumberStatus::kNotANumber;
    }
    value = 0.0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    if (ec == std::errc::result_out_of_range) return NumberStatus::kOutOfRange;
    if (ec != std::errc() || ptr != end || begin == end) return NumberStatus::kNotANumber;
    return NumberStatus::kNumber;
}

namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

void AppendEscaped(std::string& out, std::string_view text) {
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += byte;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += byte;
        }
    }
}

// An argument longer than this is cut from the front: a message stays a line one can read.
constexpr std::size_t kArgumentLimit = 300;

}  // namespace

std::string QuoteText(std::string_view text, std::size_t limit) {
    std::size_t shown = text.size();
    if (shown > limit) {
        shown = limit;
        // Never cut a UTF-8 sequence in two.
        while (shown > 0 && IsContinuationByte(text[shown])) --shown;
    }
    std::string out = "\"";
    AppendEscaped(out, text.substr(0, shown));
    if (shown < text.size()) out += "...\" (" + std::to_string(text.size()) + " bytes)";
    else out += '"';
    return out;
}

std::string QuoteArgument(std::string_view text) {
    if (text.size() <= kArgumentLimit) return QuoteText(text, kArgumentLimit);
    std::size_t from = text.size() - kArgumentLimit;
    while (from < text.size() && IsContinuationByte(text[from])) ++from;
    std::string out = "\"...";
    AppendEscaped(out, text.substr(from));
    return out + "\" (" + std::to_string(text.size()) + " bytes)";
}

void ResetStandardInputClaim() { StandardInputUser().clear(); }

Range ParseRange(const std::string& text, const std::string& name, const CsvOptions& options) {
    Range range;
    if (ReadPlainRectangle(text, options, range)) {
        range.name = name;
        return range;
    }
    return ParseRangeLineByLine(text, name, options);
}

Range ParseRangeLineByLine(const std::string& text, const std::string& name, const CsvOptions& options) {
    Reader reader(name, options);
    reader.expect(text.size());
    reader.put(text.data(), text.size());
    Range range = Builder(name, options).build(reader.finish(), Selection{});
    range.name = name;
    return range;
}

Range ReadRange(const std::string& given, const CsvOptions& options) {
    const std::string argument = !given.empty() && given[0] == kStandardInputColumns ? "-" + given.substr(1) : given;
    std::string path = argument;
    Selection selection;
    std::error_code ec;
    if (argument != "-" && !std::filesystem::exists(argument, ec)) {
        const std::size_t colon = argument.rfind(':');
        if (colon != std::string::npos) {
            const std::string file = argument.substr(0, colon);
            if (file == "-" || std::filesystem::exists(file, ec)) {
                path = file;
                selection = ParseSelection(argument.substr(colon + 1), argument);
            }
        }
    }
    const std::string name = path == "-" ? "<stdin>" : path;
    Range range;
    bool plain = false;
    Lines lines = ReadFile(path, name, options, argument, selection, range, plain);
    if (!plain) range = Builder(name, options).build(std::move(lines), selection);
    range.name = selection.pick ? name + ":" + selection.text : name;
    return range;
}

}  // namespace tarnex::cli
