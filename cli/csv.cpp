#include "csv.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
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
// A file of more lines is not read again in other dialects to say which would read it.
constexpr std::size_t kMaxHintLines = 1 << 18;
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

// A column number past any file's columns (one too large to be read as a number).
constexpr std::size_t kBeyondAnyColumn = ~std::size_t{0} >> 1;

// Which columns of a file an argument picks; none picks the whole file.
struct Selection {
    bool pick = false;
    bool byName = false;
    std::string name;
    std::size_t first = 0, last = 0;  // 0-based, inclusive
    std::string text;                 // as given, for messages
    std::string file;                 // the file as given ("-" for standard input), for hints
};

Selection ParseSelection(const std::string& text, const std::string& argument) {
    Selection s;
    s.pick = true;
    s.text = text;
    if (text.empty()) throw InputError(QuoteArgument(argument) + ": no column named after the ':'");
    // Digits are a column number, however many: one beyond the columns is said as that.
    auto number = [&](std::string_view digits, std::size_t& out) {
        if (digits.empty()) return false;
        for (char c : digits)
            if (c < '0' || c > '9') return false;
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
        if (ec != std::errc() || out > kBeyondAnyColumn) out = kBeyondAnyColumn;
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
    s.last = b == kBeyondAnyColumn ? b : b - 1;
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

// Which lines of a file --complete-rows leaves out of every range picked from it (line i is
// number i + 1); empty: none.
using LeftOut = std::vector<bool>;

class Builder {
public:
    Builder(std::string name, const CsvOptions& options) : name_(std::move(name)), options_(options) {}

    [[noreturn]] void fail(std::size_t line, std::size_t column, const std::string& what) const {
        throw InputError(name_ + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what);
    }

    Range build(const Lines& file, const Selection& selection, const LeftOut& leftOut = {}) {
        begin(file, selection);
        Range range;
        if (head_ != nullptr && options_.header && !selection.byName && !head_->blank && allNumbers(*head_))
            range.warnings.push_back(name_ + ": --header skips the first line, which holds only numbers");
        return selection.pick ? picked(data_, selection, range, leftOut) : whole(data_, range);
    }

    // The 0-based columns first to last that selection picks in file (a name is looked up).
    std::pair<std::size_t, std::size_t> columnsOf(const Lines& file, const Selection& selection) {
        begin(file, selection);
        return resolve(data_, selection);
    }

    // Marks in leftOut the lines of file's values with a blank in a column selection picks, and
    // in valued those with a value in one.
    void markBlanks(const Lines& file, const Selection& selection, LeftOut& leftOut, std::vector<bool>& valued) {
        const auto [first, last] = columnsOf(file, selection);
        leftOut.resize(file.lines.size(), false);
        valued.resize(file.lines.size(), false);
        for (const Line& line : data_) {
            const Cells cells = cellsOf(line);
            for (std::size_t c = first; c <= last; ++c)
                (BlankAt(cells, c) ? leftOut : valued)[numberOf(line) - 1] = true;
        }
    }

    // The names in file's first line, blanks around them trimmed.
    std::vector<std::string> namesOf(const Lines& file) {
        Selection named;
        named.byName = true;
        begin(file, named);
        return names_;
    }

private:
    static bool BlankAt(const Cells& cells, std::size_t c) { return c >= cells.size() || IsBlankText(cells[c].text); }

    void begin(const Lines& file, const Selection& selection) {
        file_ = &file;
        head_ = nullptr;
        dropLast_ = dropHeadLast_ = false;
        names_.clear();
        const bool header = options_.header || selection.byName;
        data_ = file.lines;
        if (header && !data_.empty()) {
            head_ = &data_.front();
            data_ = data_.subspan(1);
        }
        dropTrailingDelimiter(data_);
        if (head_ != nullptr && !head_->blank)
            for (const Cell& cell : cellsOf(*head_)) names_.emplace_back(Trimmed(cell.text));
    }

    static std::string_view Trimmed(std::string_view t) {
        while (!t.empty() && IsBlank(t.front())) t.remove_prefix(1);
        while (!t.empty() && IsBlank(t.back())) t.remove_suffix(1);
        return t;
    }

    // How a message names the cell of column c (0-based): its number, and its name in the first line.
    std::string field(std::size_t c) const {
        std::string text = "field " + std::to_string(c + 1);
        if (c < names_.size() && !names_[c].empty()) text += " (" + QuoteText(names_[c]) + ")";
        return text;
    }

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

    double number(const Cell& cell, std::size_t c, std::size_t line, Range& range) const {
        if (IsBlankText(cell.text))
            fail(line, cell.column, field(c) + (cell.quoted ? " is an empty quoted cell" : " is empty"));
        double value = 0.0;
        std::string why;
        if (!ParseDecimal(cell.text, options_.decimal, value, why))
            fail(line, cell.column, field(c) + ": " + QuoteText(cell.text) + " " + why);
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
                fail(at, cells[columns].column,
                     "row has more values than the first row's " + std::to_string(columns) + " (" + field(columns) +
                         " is one more)");
            for (std::size_t c = 0; c < fields; ++c) range.values.push_back(number(cells[c], c, at, range));
            if (fields < columns) {
                const Cell& last = cells.back();
                fail(at, last.column + last.text.size() + (last.quoted ? 2 : 0),
                     "row has " + std::to_string(fields) + " values where the first row has " +
                         std::to_string(columns) + " (no " + field(fields) + ")");
            }
        }
        range.rows = data.size();
        range.columns = columns;
        if (columns == 1 && !names_.empty()) range.columnName = names_.front();
        return range;
    }

    // The columns a selection picks, first to last (0-based); throws when the file lacks them.
    std::pair<std::size_t, std::size_t> resolve(std::span<const Line> data, const Selection& s) {
        if (s.byName) {
            if (head_ == nullptr || head_->blank)
                throw InputError(name_ + ": no first line of column names to find " + QuoteArgument(s.name) + " in");
            std::vector<std::size_t> found;
            for (std::size_t c = 0; c < names_.size(); ++c)
                if (names_[c] == s.name) found.push_back(c);
            if (found.empty())
                throw InputError(name_ + ": no column named " + QuoteArgument(s.name) + " in the first line, which " +
                                 NamesSaid());
            if (found.size() > 1) {
                // A number picks no header by itself: the hint brings --header along.
                const std::string header = options_.header ? "" : " --header";
                std::string numbers, picks;
                for (std::size_t i = 0; i < found.size(); ++i) {
                    const std::string sep = i == 0 ? "" : i + 1 == found.size() ? " and " : ", ";
                    numbers += sep + std::to_string(found[i] + 1);
                    picks += (i == 0 ? "" : header.empty() ? " or " : ", or ") +
                             ShellWord(s.file + ":" + std::to_string(found[i] + 1)) + header;
                }
                throw InputError(name_ + ": " + std::to_string(found.size()) + " columns are named " +
                                 QuoteArgument(s.name) + " in the first line (" + numbers +
                                 "): pick one by its number: " + picks);
            }
            return {found.front(), found.front()};
        }
        std::size_t widest = head_ != nullptr ? cellsOf(*head_).size() : 0;
        for (const Line& line : data) widest = std::max(widest, cellsOf(line).size());
        if (s.last >= widest)
            throw InputError(name_ + ": has " + std::to_string(widest) + (widest == 1 ? " column" : " columns") +
                             ", no column " + (s.last == kBeyondAnyColumn ? s.text.substr(s.text.find('-') + 1)
                                                                          : std::to_string(s.last + 1)));
        return {s.first, s.last};
    }

    // "holds the names "a", "b"" or "is blank", for a message about a name not found.
    std::string NamesSaid() const {
        constexpr std::size_t kShown = 12;
        std::string text = names_.size() == 1 ? "holds the one name " : "holds the names ";
        for (std::size_t i = 0; i < names_.size() && i < kShown; ++i) text += (i == 0 ? "" : ", ") + QuoteText(names_[i]);
        if (names_.size() > kShown) text += " and " + std::to_string(names_.size() - kShown) + " more";
        return text;
    }

    Range picked(std::span<const Line> data, const Selection& s, Range& range, const LeftOut& leftOut) {
        const auto [first, last] = resolve(data, s);
        if (first == last && first < names_.size()) range.columnName = names_[first];
        const std::string label = s.byName ? "column " + QuoteArgument(s.name)
                                  : first == last ? "column " + std::to_string(first + 1)
                                                  : "columns " + std::to_string(first + 1) + "-" + std::to_string(last + 1);
        auto left = [&](const Line& line) {
            return !leftOut.empty() && leftOut[numberOf(line) - 1];
        };
        // The range ends at the last row that has a value in a picked column.
        std::size_t end = 0;
        for (std::size_t i = 0; i < data.size(); ++i) {
            if (left(data[i])) continue;
            const Cells cells = cellsOf(data[i]);
            for (std::size_t c = first; c <= last; ++c)
                if (!BlankAt(cells, c)) end = i + 1;
        }
        if (end == 0) throw InputError(name_ + ": " + label + " holds no values");
        reserve(range, end * (last - first + 1));
        std::size_t rows = 0;
        for (std::size_t i = 0; i < end; ++i) {
            if (left(data[i])) continue;
            const std::size_t at = numberOf(data[i]);
            const Cells cells = cellsOf(data[i]);
            for (std::size_t c = first; c <= last; ++c) {
                if (BlankAt(cells, c)) {
                    std::size_t column = 1;
                    if (c < cells.size())
                        column = cells[c].column;
                    else if (!cells.empty())
                        column = cells.back().column + cells.back().text.size() + 1;
                    fail(at, column,
                         field(c) + " is empty, above more values of " + label +
                             " (a column ends at its first blank below its last value; --complete-rows leaves out "
                             "every row with a blank in a picked column)");
                }
                range.values.push_back(number(cells[c], c, at, range));
            }
            ++rows;
        }
        range.rows = rows;
        range.columns = last - first + 1;
        return range;
    }

    std::string name_;
    const CsvOptions& options_;
    const Lines* file_ = nullptr;
    const Line* head_ = nullptr;
    std::span<const Line> data_;
    std::vector<std::string> names_;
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

// Control bytes escaped, and with quotes also '"' and '\\', as a quoted text shows them.
void AppendEscaped(std::string& out, std::string_view text, bool quotes = true) {
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if (quotes && (c == '"' || c == '\\')) {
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
    const Lines lines = reader.finish();
    Range range = Builder(name, options).build(lines, Selection{});
    range.name = name;
    return range;
}

std::string EscapeControls(std::string_view text) {
    std::string out;
    AppendEscaped(out, text, false);
    return out;
}

std::string ShellWord(std::string_view text) {
    const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("_-+./:,=@%", c) != nullptr;
    });
    if (plain) return std::string(text);
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return EscapeControls(out + "'");
}

namespace {

// An argument taken apart: the file it reads and the columns it picks.
struct Argument {
    std::string given;  // as typed ("-:2", not its spelling through the option parser)
    std::string path;   // "-" for standard input
    std::string name;   // what messages call the file
    Selection selection;
};

Argument Resolve(const std::string& typed) {
    Argument a;
    a.given = !typed.empty() && typed[0] == kStandardInputColumns ? "-" + typed.substr(1) : typed;
    a.path = a.given;
    std::error_code ec;
    if (a.given != "-" && !std::filesystem::exists(a.given, ec)) {
        const std::size_t colon = a.given.rfind(':');
        if (colon != std::string::npos) {
            const std::string file = a.given.substr(0, colon);
            if (file == "-" || std::filesystem::exists(file, ec)) {
                a.path = file;
                a.selection = ParseSelection(a.given.substr(colon + 1), a.given);
            }
        }
    }
    a.selection.file = a.path;
    a.name = a.path == "-" ? "<stdin>" : EscapeControls(a.path);
    return a;
}

// The lines of a file as text again, each ended by a line end.
std::string TextOf(const Lines& lines) {
    std::string text;
    text.reserve(lines.text.size() + lines.lines.size());
    for (std::size_t i = 0; i < lines.lines.size(); ++i) text.append(lines.textOf(i)) += '\n';
    return text;
}

Lines LinesOf(const std::string& text, const std::string& name, const CsvOptions& options) {
    Reader reader(name, options);
    reader.expect(text.size());
    reader.put(text.data(), text.size());
    return reader.finish();
}

bool ReadsAs(const std::string& text, const std::string& name, const CsvOptions& options, const Selection& selection) {
    try {
        const Lines lines = LinesOf(text, name, options);
        Builder(name, options).build(lines, selection);
        return true;
    } catch (const InputError&) {
        return false;
    }
}

std::string DelimiterWord(char delimiter) {
    return delimiter == '\t' ? "tab" : delimiter == ' ' ? "space" : "'" + std::string(1, delimiter) + "'";
}

// What differs in wanted from given, said ("the lines split on ';'") and as options to type.
void SayDialect(const CsvOptions& given, const CsvOptions& wanted, bool headerImplied, std::string& seen,
                std::string& typed) {
    std::vector<std::string> said;
    if (wanted.header && !given.header && !headerImplied) {
        said.push_back("the first line holds names, not numbers");
        typed += " --header";
    }
    if (wanted.delimiter != given.delimiter) {
        const char d = wanted.delimiter;
        said.push_back(std::string("the lines split ") +
                       (d == '\t' ? "on tabs" : d == ' ' ? "on blanks" : "on '" + std::string(1, d) + "'") +
                       (wanted.decimal != given.decimal ? " with '" + std::string(1, wanted.decimal) + "' as the decimal mark" : ""));
        typed += " --delimiter " + DelimiterWord(d);
    } else if (wanted.decimal != given.decimal) {
        said.push_back("the numbers have '" + std::string(1, wanted.decimal) + "' as the decimal mark");
    }
    if (wanted.decimal != given.decimal) typed += " --decimal '" + std::string(1, wanted.decimal) + "'";
    for (std::size_t i = 0; i < said.size(); ++i) seen += (i == 0 ? "" : ", and ") + said[i];
    if (!typed.empty()) typed.erase(0, 1);
}

// The other ways to read a file, fewest changes from options first.
std::vector<CsvOptions> OtherDialects(const CsvOptions& options) {
    std::vector<std::pair<int, CsvOptions>> all;
    for (bool header : {options.header, true})
        for (char delimiter : {options.delimiter, ',', ';', '\t', ' '})
            for (char decimal : {options.decimal, '.', ','}) {
                if (delimiter == ',' && decimal == ',') continue;
                CsvOptions o = options;
                o.header = header;
                o.delimiter = delimiter;
                o.decimal = decimal;
                const int changes = (header != options.header) + (delimiter != options.delimiter) + (decimal != options.decimal);
                bool known = false;
                for (const auto& [n, seen] : all)
                    known = known || (seen.header == header && seen.delimiter == delimiter && seen.decimal == decimal);
                if (!known) all.emplace_back(changes, o);
            }
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<CsvOptions> out;
    for (const auto& [n, o] : all) out.push_back(o);
    return out;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// For a file that does not read as the options say: what another reading saw and what to type
// for it (": the lines split on ';': try --delimiter ';'"), or empty when no other reads it. A
// name not found is looked for in each reading's first line, as it is and as part of a name.
std::string DialectHint(const Lines& lines, const Argument& a, const CsvOptions& options) {
    const std::string text = TextOf(lines);
    const Selection& s = a.selection;
    // Only a reading the file itself suggests is offered: a delimiter its first line holds, a
    // decimal comma where a cell holds a comma, a header where the first line holds text.
    std::string_view first;
    for (std::size_t i = 0; i < lines.lines.size() && first.empty(); ++i) first = lines.textOf(i);
    bool nameFound = false;
    if (s.byName) {
        try {
            for (const std::string& n : Builder(a.name, options).namesOf(lines)) nameFound = nameFound || n == s.name;
        } catch (const InputError&) {
        }
    }
    const std::vector<CsvOptions> dialects = OtherDialects(options);
    for (std::size_t k = 0; k < dialects.size(); ++k) {
        const CsvOptions& o = dialects[k];
        if (o.delimiter != options.delimiter && o.delimiter != ' ' && first.find(o.delimiter) == std::string_view::npos)
            continue;
        if (o.delimiter == ' ' && options.delimiter != ' ' && first.find_first_of(" \t") == std::string_view::npos)
            continue;
        if (o.decimal == ',' && options.decimal != ',' && text.find(',') == std::string::npos) continue;
        if (o.header && !options.header && !s.byName) {
            bool words = false;
            try {
                for (const std::string& n : Builder(a.name, o).namesOf(LinesOf(text, a.name, o))) {
                    double value;
                    std::string why;
                    words = words || (!n.empty() && !ParseDecimal(n, o.decimal, value, why));
                }
            } catch (const InputError&) {
            }
            if (!words) continue;
        }
        Selection tried = s;
        if (s.byName && !nameFound) {
            std::vector<std::string> names;
            try {
                names = Builder(a.name, o).namesOf(LinesOf(text, a.name, o));
            } catch (const InputError&) {
                continue;
            }
            std::vector<std::string> close;
            for (const std::string& n : names)
                if (n == s.name) close = {n};
            if (close.empty())
                for (const std::string& n : names)
                    if (!n.empty() && Lower(n).find(Lower(s.name)) != std::string::npos) close.push_back(n);
            if (close.size() != 1) continue;
            tried.name = close.front();
        } else if (k == 0) {
            continue;  // the reading that failed
        }
        if (!ReadsAs(text, a.name, o, tried)) continue;
        std::string seen, typed;
        SayDialect(options, o, s.byName, seen, typed);
        if (tried.name != s.name) {
            seen += std::string(seen.empty() ? "" : ", and ") + QuoteText(tried.name) + " is a column";
            typed = ShellWord(a.given.substr(0, a.given.size() - s.text.size()) + tried.name) +
                    (typed.empty() ? "" : " " + typed);
        }
        if (typed.empty()) continue;
        return "; " + seen + ": try " + typed;
    }
    return {};
}

// The range of one argument from its file's lines, a reading that fails said with what to try.
Range BuildRange(const Lines& lines, const Argument& a, const CsvOptions& options, const LeftOut& leftOut = {}) {
    try {
        return Builder(a.name, options).build(lines, a.selection, leftOut);
    } catch (const InputError& e) {
        std::string hint;
        if (lines.lines.size() <= kMaxHintLines) hint = DialectHint(lines, a, options);
        if (hint.empty()) throw;
        throw InputError(e.what() + hint);
    }
}

void Name(Range& range, const Argument& a) {
    range.name = a.selection.pick ? a.name + ":" + EscapeControls(a.selection.text) : a.name;
    range.file = a.path;
}

}  // namespace

Range ReadRange(const std::string& given, const CsvOptions& options) {
    const Argument a = Resolve(given);
    Range range;
    bool plain = false;
    const Lines lines = ReadFile(a.path, a.name, options, a.given, a.selection, range, plain);
    if (!plain) range = BuildRange(lines, a, options);
    Name(range, a);
    return range;
}

std::vector<Range> ReadRanges(const std::vector<std::string>& arguments, const CsvOptions& options) {
    std::vector<Range> ranges(arguments.size());
    std::vector<Argument> taken;
    for (const std::string& given : arguments) taken.push_back(Resolve(given));
    std::vector<bool> done(arguments.size(), false);
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (done[i]) continue;
        if (!options.completeRows || !taken[i].selection.pick) {
            ranges[i] = ReadRange(arguments[i], options);
            continue;
        }
        // Every column picked from this file, read from the rows that have a value in each.
        std::vector<std::size_t> group;
        for (std::size_t j = i; j < arguments.size(); ++j)
            if (!done[j] && taken[j].selection.pick && taken[j].path == taken[i].path) group.push_back(j);
        Range unused;
        bool plain = false;
        const Lines lines = ReadFile(taken[i].path, taken[i].name, options, taken[i].given, taken[i].selection, unused, plain);
        LeftOut leftOut;
        std::vector<bool> valued;
        for (std::size_t j : group) {
            try {
                Builder(taken[j].name, options).markBlanks(lines, taken[j].selection, leftOut, valued);
            } catch (const InputError&) {
                ranges[j] = BuildRange(lines, taken[j], options);  // says why, with what to try
            }
        }
        for (std::size_t j : group) {
            ranges[j] = BuildRange(lines, taken[j], options, leftOut);
            Name(ranges[j], taken[j]);
            done[j] = true;
        }
        // The rows left out above the last row read, and the first of them.
        std::size_t last = 0, count = 0, first = 0;
        for (std::size_t line = 0; line < leftOut.size(); ++line)
            if (valued[line]) last = line + 1;
        for (std::size_t line = 0; line < last; ++line)
            if (leftOut[line] && count++ == 0) first = line + 1;
        if (count > 0)
            ranges[group.front()].warnings.push_back(
                taken[i].name + ": --complete-rows left out " + std::to_string(count) +
                (count == 1 ? " row" : " rows") + " with a blank in a picked column (the first at line " +
                std::to_string(first) + ")");
    }
    return ranges;
}

}  // namespace tarnex::cli
