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

#include "tarnex.h"

namespace tarnex::cli {
namespace {

constexpr std::size_t kMaxValues = TARNEX_MAX_VALUES;
const std::string kTooManyCells =
    "a row of more than " + std::to_string(kMaxValues) + " cells: the range can no longer fit";
const std::string kTooManyRows = "more than " + std::to_string(kMaxValues) +
                                 " rows of values: the range can no longer fit in " + std::to_string(kMaxValues) +
                                 " values";
// No number needs more characters than this, blanks around it included.
constexpr std::size_t kMaxCellLength = 400;
const std::string kTooLongCell =
    "a cell longer than " + std::to_string(kMaxCellLength) + " characters: no number needs that many";
// Lines read at most, blank ones included: a range can hold TARNEX_MAX_VALUES rows.
constexpr std::size_t kMaxLines = 65536;

// The text of the lines, kept for the cells: one store per file, freed in one piece
// (a heap block for every cell and every line was a good part of a read).
using TextStore = std::pmr::monotonic_buffer_resource;

struct Cell {
    std::string_view text;  // in the file's TextStore
    std::uint32_t column = 0;  // 1-based byte position where the cell starts
    bool quoted = false;
};

// A line's cells, in the file's TextStore.
class Cells {
public:
    Cells() = default;
    Cells(Cell* first, std::size_t count) : first_(first), count_(static_cast<std::uint32_t>(count)) {}
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const Cell& operator[](std::size_t i) const { return first_[i]; }
    const Cell& back() const { return first_[count_ - 1]; }
    void pop_back() { --count_; }
    const Cell* begin() const { return first_; }
    const Cell* end() const { return first_ + count_; }

private:
    Cell* first_ = nullptr;
    std::uint32_t count_ = 0;
};

struct Line {
    std::size_t number = 0;
    Cells cells;
    bool blank = true;
};

// A file's lines and the store their cells live in.
struct Lines {
    std::unique_ptr<TextStore> store;
    std::vector<Line> lines;
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsBlankText(std::string_view text) {
    for (char c : text)
        if (!IsBlank(c)) return false;
    return true;
}

// Splits the lines of a file into cells, with every bound checked as the bytes come.
class Reader {
public:
    Reader(std::string name, const CsvOptions& options) : name_(std::move(name)), options_(options) {}

    [[noreturn]] void fail(std::size_t line, std::size_t column, const std::string& what) const {
        throw InputError(name_ + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what);
    }

    // Room for the lines of about bytes more of input, made before they come: the lines
    // are then never moved, and the pages reserved beyond the last are never touched.
    void expect(std::size_t bytes) {
        lines_.reserve(std::min(lines_.size() + bytes + 1, kMaxLines));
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
        if (!current_.empty()) endLine();
        return Lines{std::move(store_), std::move(lines_)};
    }

private:
    // Bytes of one line, no line end among them: every bound checked at its byte, as it comes.
    void putWithinLine(const char* begin, const char* end) {
        if (options_.delimiter != ' ') {
            putBetweenDelimiters(begin, end);
            return;
        }
        // Runs of blanks delimit: a cell ends at the first blank of a run.
        std::size_t size = current_.size();
        bool afterBlank = size > 0 && IsBlank(current_.back());
        for (const char* p = begin; p != end; ++p) {
            const char c = *p;
            if (isDelimiter(c)) {
                if (!afterBlank && ++delimiters_ > kMaxValues)
                    fail(lines_.size() + 1, size + 1, kTooManyCells);
                cellStart_ = size + 1;
            } else if (size - cellStart_ >= kMaxCellLength) {
                fail(lines_.size() + 1, cellStart_ + 1, kTooLongCell);
            }
            afterBlank = IsBlank(c);
            ++size;
        }
        current_.append(begin, end);
    }

    // The same for a delimiter that is one byte, a run between two of them at a time.
    void putBetweenDelimiters(const char* begin, const char* end) {
        std::size_t size = current_.size();
        for (const char* p = begin;;) {
            const auto* delimiter =
                static_cast<const char*>(std::memchr(p, options_.delimiter, static_cast<std::size_t>(end - p)));
            const char* stop = delimiter != nullptr ? delimiter : end;
            size += static_cast<std::size_t>(stop - p);
            if (size - cellStart_ > kMaxCellLength)
                fail(lines_.size() + 1, cellStart_ + 1, kTooLongCell);
            if (delimiter == nullptr) break;
            if (++delimiters_ > kMaxValues) fail(lines_.size() + 1, size + 1, kTooManyCells);
            cellStart_ = ++size;
            p = delimiter + 1;
        }
        current_.append(begin, end);
    }

    bool isDelimiter(char c) const { return options_.delimiter == ' ' ? IsBlank(c) : c == options_.delimiter; }

    void endLine() {
        const std::size_t number = lines_.size() + 1;
        if (number > kMaxLines)
            fail(number, 1, "more than " + std::to_string(kMaxLines) + " lines: no range holds that many rows");
        if (!current_.empty() && current_.back() == '\r') current_.pop_back();
        if (number == 1 && current_.compare(0, 3, "\xEF\xBB\xBF") == 0) current_.erase(0, 3);  // byte order mark
        Line line{number, Cells(), IsBlankText(current_)};
        if (!line.blank) {
            if (++filled_ > kMaxValues + 1)
                fail(number, 1, kTooManyRows);
            split(line);
        }
        lines_.push_back(std::move(line));
        current_.clear();
        cellStart_ = 0;
        delimiters_ = 0;
    }

    // A copy of text in the store.
    std::string_view keep(std::string_view text) const {
        if (text.empty()) return {};
        auto* copy = static_cast<char*>(store_->allocate(text.size(), 1));
        std::memcpy(copy, text.data(), text.size());
        return {copy, text.size()};
    }

    // Splits the current line into out's cells.
    void split(Line& out) {
        split(out.number);
        auto* cells = static_cast<Cell*>(store_->allocate(sizeof(Cell) * cells_.size(), alignof(Cell)));
        std::uninitialized_copy(cells_.begin(), cells_.end(), cells);
        out.cells = Cells(cells, cells_.size());
        cells_.clear();
    }

    void split(std::size_t number) {
        const std::string_view line = keep(current_);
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
                addCell(number, cell);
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
            addCell(number, cell);
            if (pos >= line.size()) break;
            ++pos;  // the delimiter
            if (pos == line.size()) {
                addCell(number, Cell{std::string_view(), static_cast<std::uint32_t>(pos + 1), false});  // an empty last cell
                break;
            }
        }
    }

    void addCell(std::size_t number, const Cell& cell) {
        if (cells_.size() == kMaxValues)
            fail(number, cell.column, kTooManyCells);
        cells_.push_back(cell);
    }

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

    std::string name_;
    const CsvOptions& options_;
    std::unique_ptr<TextStore> store_ = std::make_unique<TextStore>();
    std::vector<Line> lines_;
    std::vector<Cell> cells_;  // of the line being split
    std::string current_;
    std::size_t cellStart_ = 0;  // where the current cell began in current_
    std::size_t filled_ = 0;     // lines with a value so far
    std::size_t delimiters_ = 0; // in the current line
};

// The common file read straight into its values: the whole file, no header line, a one-byte
// delimiter, every line of values holding as many cells as the first, each a number, no
// quotes, no byte order mark, blank lines at the end only. Whatever else comes, or any bound of
// the Reader, and put returns false: the bytes kept are then read by the Reader from the start,
// which gives the result or the refusal of any file. For such a file both give the same range.
class SimpleReader {
public:
    SimpleReader(const std::string& name, const CsvOptions& options) : name_(name), options_(options) {}

    // Room for about bytes more, as much as such a file may hold at most.
    void expect(std::size_t bytes) {
        bytes_.reserve(std::min(bytes_.size() + bytes, kLargestReserve));
        range_.values.reserve(std::min(bytes / 2 + 1, kMaxValues));
    }

    // Feeds bytes; false once the file is not one of these (the bytes are kept all the same).
    bool put(const char* bytes, std::size_t count) {
        bytes_.append(bytes, count);
        for (;;) {
            const auto* newline = static_cast<const char*>(
                std::memchr(bytes_.data() + lineStart_, '\n', bytes_.size() - lineStart_));
            if (newline == nullptr) break;
            const std::size_t end = static_cast<std::size_t>(newline - bytes_.data());
            if (!line(std::string_view(bytes_).substr(lineStart_, end - lineStart_))) return false;
            lineStart_ = end + 1;
        }
        // A line this long is for the Reader, which bounds it as its bytes come.
        return bytes_.size() - lineStart_ <= kLongestLine;
    }

    // The range, when the whole file was one of these.
    bool finish(Range& range) {
        if (lineStart_ < bytes_.size() && !line(std::string_view(bytes_).substr(lineStart_))) return false;
        if (range_.rows == 0) return false;
        range = std::move(range_);
        return true;
    }

    const std::string& bytes() const { return bytes_; }

private:
    static constexpr std::size_t kLongestLine = 1 << 16;
    // A full record's values with blanks around each fit; a larger file grows the buffer.
    static constexpr std::size_t kLargestReserve = 1 << 22;

    bool line(std::string_view raw) {
        if (++lines_ > kMaxLines) return false;
        // The Reader counts a cell's length before it takes a carriage return off the line.
        for (std::size_t pos = 0;;) {
            const std::size_t end = raw.find(options_.delimiter, pos);
            if ((end == std::string_view::npos ? raw.size() : end) - pos > kMaxCellLength) return false;
            if (end == std::string_view::npos) break;
            pos = end + 1;
        }
        std::string_view text = raw;
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        if (lines_ == 1 && text.substr(0, 3) == "\xEF\xBB\xBF") return false;
        if (IsBlankText(text)) {
            ++blanks_;
            return true;
        }
        if (blanks_ > 0 || text.find('"') != std::string_view::npos) return false;
        std::size_t cells = 0;
        for (std::size_t pos = 0;;) {
            std::size_t end = text.find(options_.delimiter, pos);
            if (end == std::string_view::npos) end = text.size();
            const std::string_view cell = text.substr(pos, end - pos);
            double value = 0.0;
            if (IsBlankText(cell) || !ParseDecimal(cell, options_.decimal, value, why_)) return false;
            if (range_.values.size() == kMaxValues) return false;
            range_.values.push_back(value);
            if (!std::isfinite(value) && range_.firstNonFinite.empty())
                range_.firstNonFinite =
                    name_ + ":" + std::to_string(lines_) + ":" + std::to_string(pos + 1) + ": " + QuoteText(cell);
            ++cells;
            if (end == text.size()) break;
            pos = end + 1;
        }
        if (range_.rows == 0)
            columns_ = cells;
        else if (cells != columns_)
            return false;
        ++range_.rows;
        range_.columns = static_cast<std::uint16_t>(columns_);
        return true;
    }

    std::string name_;
    const CsvOptions& options_;
    std::string bytes_;
    std::size_t lineStart_ = 0;
    std::size_t lines_ = 0;   // blank ones included
    std::size_t blanks_ = 0;  // since the last line of values
    std::size_t columns_ = 0;
    std::string why_;
    Range range_;
};

// A file's bytes as they come, to the SimpleReader while the file may be one of its kind,
// else to the Reader.
class Feeder {
public:
    Feeder(const std::string& name, const CsvOptions& options, bool trySimple) : reader_(name, options) {
        if (trySimple && options.delimiter != ' ') simple_ = std::make_unique<SimpleReader>(name, options);
    }

    void expect(std::size_t bytes) {
        if (simple_) simple_->expect(bytes);
        else reader_.expect(bytes);
    }

    void put(const char* bytes, std::size_t count) {
        if (!simple_) {
            reader_.put(bytes, count);
        } else if (!simple_->put(bytes, count)) {
            giveToReader();
        }
    }

    // The range when the SimpleReader read the whole file; otherwise false, with lines set.
    bool finish(Range& range, Lines& lines) {
        if (simple_ && simple_->finish(range)) return true;
        if (simple_) giveToReader();
        lines = reader_.finish();
        return false;
    }

private:
    void giveToReader() {
        const std::unique_ptr<SimpleReader> simple = std::move(simple_);
        reader_.expect(simple->bytes().size());
        reader_.put(simple->bytes().data(), simple->bytes().size());
    }

    Reader reader_;
    std::unique_ptr<SimpleReader> simple_;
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
void FeedReader(Feeder& reader, FILE* file) {
    struct stat status;
    if (::fstat(::fileno(file), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
        reader.expect(static_cast<std::size_t>(status.st_size));
    char block[1 << 14];
    for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;)
        reader.put(block, got);
}

// What reading a file gave: its range when the SimpleReader read it, else its lines.
struct FileRead {
    bool simple = false;
    Range range;
    Lines lines;
};

FileRead Finish(Feeder& feeder) {
    FileRead read;
    read.simple = feeder.finish(read.range, read.lines);
    return read;
}

// Reads a whole file (or standard input) through the bounded reader.
FileRead ReadFile(const std::string& path, const std::string& name, const CsvOptions& options,
                  const std::string& argument, bool trySimple) {
    Feeder reader(name, options, trySimple);
    if (path == "-") {
        std::string& user = StandardInputUser();
        if (!user.empty())
            throw InputError("standard input is wanted twice, by " + QuoteArgument(user) + " and " + QuoteArgument(argument) +
                             ": it can be read only once; save it to a file");
        user = argument;
        FeedReader(reader, stdin);
        if (std::ferror(stdin)) throw InputError("<stdin>: cannot read: " + std::string(std::strerror(errno)));
        return Finish(reader);
    }
    if (path.empty()) throw InputError("no file name given (an empty argument)");
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) throw InputError(name + ": is a directory, not a file");
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) throw InputError(name + ": cannot open: " + std::strerror(errno));
    FeedReader(reader, file.get());
    if (std::ferror(file.get())) throw InputError(name + ": cannot read: " + std::strerror(errno));
    return Finish(reader);
}

class Builder {
public:
    Builder(std::string name, const CsvOptions& options) : name_(std::move(name)), options_(options) {}

    [[noreturn]] void fail(std::size_t line, std::size_t column, const std::string& what) const {
        throw InputError(name_ + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what);
    }

    Range build(Lines file, const Selection& selection) {
        Range range;
        const bool header = options_.header || selection.byName;
        std::vector<Line*> data;
        data.reserve(file.lines.size());
        Line* head = nullptr;
        for (Line& line : file.lines) {
            if (header && line.number == 1)
                head = &line;
            else
                data.push_back(&line);
        }
        dropTrailingDelimiter(data, head);
        if (head != nullptr && options_.header && !selection.byName && !head->blank && allNumbers(*head))
            range.warnings.push_back(name_ + ": --header skips the first line, which holds only numbers");
        return selection.pick ? picked(data, head, selection, range) : whole(data, range);
    }

private:
    // A delimiter at the end of every line of values makes one more, empty, cell: not a column.
    void dropTrailingDelimiter(std::vector<Line*>& data, Line* head) const {
        if (options_.delimiter == ' ') return;
        bool every = false;
        for (Line* line : data) {
            if (line->blank) continue;
            const Cell& last = line->cells.back();
            if (line->cells.size() < 2 || last.quoted || !IsBlankText(last.text)) return;
            every = true;
        }
        if (!every) return;
        for (Line* line : data)
            if (!line->blank) line->cells.pop_back();
        if (head != nullptr && head->cells.size() > 1 && !head->cells.back().quoted &&
            IsBlankText(head->cells.back().text))
            head->cells.pop_back();
    }

    bool allNumbers(const Line& line) const {
        for (const Cell& cell : line.cells) {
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

    void checkCount(const Range& range, std::size_t line, std::size_t column) const {
        if (range.values.size() == kMaxValues) fail(line, column, "the range holds more than " + std::to_string(kMaxValues) + " values");
    }

    Range whole(std::vector<Line*>& data, Range& range) const {
        while (!data.empty() && data.back()->blank) data.pop_back();
        if (data.empty()) throw InputError(name_ + ": empty file: no values to read");
        const std::size_t columns = data.front()->cells.size();
        range.values.reserve(std::min(data.size() * columns, kMaxValues));
        for (const Line* line : data) {
            if (line->blank) fail(line->number, 1, "empty line inside the range");
            const std::size_t fields = line->cells.size();
            if (fields > columns)
                fail(line->number, line->cells[columns].column,
                     "row has more values than the first row's " + std::to_string(columns));
            for (const Cell& cell : line->cells) {
                checkCount(range, line->number, cell.column);
                range.values.push_back(number(cell, line->number, range));
            }
            if (fields < columns) {
                const Cell& last = line->cells.back();
                fail(line->number, last.column + last.text.size() + (last.quoted ? 2 : 0),
                     "row has " + std::to_string(fields) + " values where the first row has " +
                         std::to_string(columns));
            }
        }
        range.rows = static_cast<std::uint16_t>(data.size());
        range.columns = static_cast<std::uint16_t>(columns);
        return range;
    }

    Range picked(std::vector<Line*>& data, const Line* head, const Selection& s, Range& range) const {
        std::size_t first = s.first, last = s.last;
        std::string label;
        if (s.byName) {
            if (head == nullptr || head->blank)
                throw InputError(name_ + ": no first line of column names to find " + QuoteArgument(s.name) + " in");
            std::size_t found = head->cells.size();
            for (std::size_t c = 0; c < head->cells.size() && found == head->cells.size(); ++c) {
                std::string_view t = head->cells[c].text;
                while (!t.empty() && IsBlank(t.front())) t.remove_prefix(1);
                while (!t.empty() && IsBlank(t.back())) t.remove_suffix(1);
                if (t == s.name) found = c;
            }
            if (found == head->cells.size())
                throw InputError(name_ + ": no column named " + QuoteArgument(s.name) + " in the first line");
            first = last = found;
            label = "column " + QuoteArgument(s.name);
        } else {
            label = first == last ? "column " + std::to_string(first + 1)
                                  : "columns " + std::to_string(first + 1) + "-" + std::to_string(last + 1);
            std::size_t widest = head != nullptr ? head->cells.size() : 0;
            for (const Line* line : data) widest = std::max(widest, line->cells.size());
            if (last >= widest)
                throw InputError(name_ + ": has " + std::to_string(widest) + " columns, no column " +
                                 std::to_string(last + 1));
        }
        auto blankAt = [&](const Line* line, std::size_t c) {
            return line->blank || c >= line->cells.size() || IsBlankText(line->cells[c].text);
        };
        // The range ends at the last row that has a value in a picked column.
        std::size_t end = 0;
        for (std::size_t i = 0; i < data.size(); ++i)
            for (std::size_t c = first; c <= last; ++c)
                if (!blankAt(data[i], c)) end = i + 1;
        if (end == 0) throw InputError(name_ + ": " + label + " holds no values");
        range.values.reserve(std::min(end * (last - first + 1), kMaxValues));
        for (std::size_t i = 0; i < end; ++i) {
            const Line* line = data[i];
            for (std::size_t c = first; c <= last; ++c) {
                if (blankAt(line, c)) {
                    std::size_t column = 1;
                    if (c < line->cells.size())
                        column = line->cells[c].column;
                    else if (!line->cells.empty())
                        column = line->cells.back().column + line->cells.back().text.size() + 1;
                    fail(line->number, column,
                         "empty cell in " + label + ", above more values (a column ends at its first blank below " +
                             "the last value)");
                }
                checkCount(range, line->number, line->cells[c].column);
                range.values.push_back(number(line->cells[c], line->number, range));
            }
        }
        range.rows = static_cast<std::uint16_t>(end);
        range.columns = static_cast<std::uint16_t>(last - first + 1);
        return range;
    }

    std::string name_;
    const CsvOptions& options_;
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

Range ParseRange(const std::string& text, const std::string& name, const CsvOptions& options, CsvPath how) {
    Feeder reader(name, options, how == CsvPath::kAny && !options.header);
    reader.expect(text.size());
    reader.put(text.data(), text.size());
    FileRead read = Finish(reader);
    Range range = read.simple ? std::move(read.range) : Builder(name, options).build(std::move(read.lines), Selection{});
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
    FileRead read = ReadFile(path, name, options, argument, !selection.pick && !options.header);
    Range range = read.simple ? std::move(read.range) : Builder(name, options).build(std::move(read.lines), selection);
    range.name = selection.pick ? name + ":" + selection.text : name;
    return range;
}

}  // namespace tarnex::cli
