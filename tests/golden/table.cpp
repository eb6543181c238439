/*
 * Turns golden cases into text and back, and replays a case against the library. ReadTable parses
 * the text into Case objects, rebuilding drawn arrays from their recipe through MakeDrawn, and
 * WriteTable prints the same layout. Doubles travel as their 64-bit patterns, so a round trip
 * changes no bit, and the decimal beside each is for readers only. RunCase packs array arguments
 * into byte records, calls the export and copies what came back into an Outcome. Message boxes
 * reach that Outcome through the file-wide boxSink, which works only once InstallRecordingHost has
 * been called.
 */
#include "golden/table.h"

#include <algorithm>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

#include "support/arrays.h"
#include "tarnex.h"

namespace golden {
namespace {

using tarnex::testing::HostArray;
using tarnex::testing::ReadResult;

// Drawn arrays of up to this many values are written out cell by cell.
constexpr std::size_t kListedUpTo = 36;

// splitmix64: integer arithmetic, then one exact scaling to [0, 1), so every
// target draws the same doubles.
struct Draw {
    std::uint64_t state;
    // The state advances on each call, so a value depends on how many were drawn before it;
    // changing the order of draws changes the arrays. The arithmetic wraps modulo 2^64 by design.
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The shift keeps the top 53 bits, as many as a double holds exactly. If next() gives 2^63,
    // the shift leaves 2^52, the scaling gives 0.5, and uniform(-8, 8) returns 0.
    double uniform(double from, double to) {
        return from + (to - from) * (static_cast<double>(next() >> 11) * 0x1.0p-53);
    }
};

// Seventeen significant digits identify a double uniquely; the longest such text, with sign, point
// and exponent, fits well within 40 characters.
std::string Readable(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

void WriteCells(std::FILE* out, const std::vector<double>& values) {
    for (double v : values) std::fprintf(out, "    %016" PRIx64 " %s\n", Bits(v), Readable(v).c_str());
}

void WriteArray(std::FILE* out, const char* name, const Array& a) {
    std::fprintf(out, "  %s %ux%u", name, unsigned{a.rows}, unsigned{a.columns});
    // Both conditions matter: a drawn 6x6 array has 36 values and is still listed, so it reads
    // back as a plain array without its recipe, while one of 37 values keeps only the recipe.
    if (!a.drawn.empty() && a.values.size() > kListedUpTo) {
        std::fprintf(out, " %s\n", a.drawn.c_str());
        return;
    }
    std::fprintf(out, "\n");
    WriteCells(out, a.values);
}

bool ParseShape(const std::string& word, Array& a) {
    unsigned rows = 0, columns = 0;
    char x = 0, extra = 0;
    // The fourth conversion is there to catch trailing text: "5x1" converts three items and
    // passes, "5x1z" converts four and fails. The range test comes before the casts, which would
    // otherwise wrap 65536 to 0.
    if (std::sscanf(word.c_str(), "%u%c%u%c", &rows, &x, &columns, &extra) != 3 || x != 'x' || rows > 65535 ||
        columns > 65535)
        return false;
    a.rows = static_cast<std::uint16_t>(rows);
    a.columns = static_cast<std::uint16_t>(columns);
    return true;
}

bool ParseCell(const std::string& line, double& v) {
    char* end = nullptr;
    // strtoull skips the leading blanks itself, so four blanks and sixteen digits end at offset
    // 20. The readable value after them is not looked at.
    const std::uint64_t bits = std::strtoull(line.c_str(), &end, 16);
    if (end != line.c_str() + 20 || line.compare(0, 4, "    ") != 0) return false;
    v = FromBits(bits);
    return true;
}

// Lays out rows and columns as two 16-bit integers followed by the doubles, in the machine's own
// byte order; a 5x1 array takes 4 + 40 = 44 bytes. An empty array skips the last copy because its
// data pointer may be null.
std::vector<std::uint8_t> RecordBytes(const Array& a) {
    std::vector<std::uint8_t> bytes(4 + 8 * a.values.size());
    std::memcpy(bytes.data(), &a.rows, 2);
    std::memcpy(bytes.data() + 2, &a.columns, 2);
    if (!a.values.empty()) std::memcpy(bytes.data() + 4, a.values.data(), 8 * a.values.size());
    return bytes;
}

Array FromRecord(const ValueArray* record) {
    const tarnex::testing::Result r = ReadResult(record);
    Array a;
    a.rows = r.rows;
    a.columns = r.columns;
    a.values = r.values;
    return a;
}

// The boxes of the call under way.
std::vector<std::string>* boxSink = nullptr;

// Builds the same string ReadTable keeps from a box line, such as "0010 Out of memory", so the two
// compare directly. The title is ignored, and a box shown while no case runs is dropped.
std::int16_t RecordBox(void*, const char* text, const char*, std::uint16_t style) {
    char head[16];
    std::snprintf(head, sizeof head, "%04x ", unsigned{style});
    if (boxSink != nullptr) boxSink->push_back(head + std::string(text != nullptr ? text : ""));
    return 1;
}
void NoBeep(void*, std::uint16_t) {}

}  // namespace

// Copying the bytes keeps what a comparison of doubles would lose, such as the sign of -0.0 or the
// payload of a NaN.
std::uint64_t Bits(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, 8);
    return bits;
}

double FromBits(std::uint64_t bits) {
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

bool MakeDrawn(Array& a) {
    std::istringstream words(a.drawn);
    std::string form;
    words >> form;
    // Widened before multiplying, since 65535 x 65535 does not fit an int. The shape must already
    // be set in the array.
    const std::size_t count = std::size_t{a.rows} * a.columns;
    a.values.assign(count, 0.0);
    if (form == "ramp") {
        double from = 0, step = 0;
        if (!(words >> from >> step)) return false;
        // Each value is computed from its index rather than by repeated addition, so rounding does
        // not build up along the ramp.
        for (std::size_t i = 0; i < count; ++i) a.values[i] = from + static_cast<double>(i) * step;
        return true;
    }
    std::uint64_t seed = 0;
    double from = 0, to = 0;
    if (!(words >> seed >> from >> to)) return false;
    Draw draw{seed};
    if (form == "uniform" || form == "ascending") {
        for (double& v : a.values) v = draw.uniform(from, to);
        if (form == "ascending") std::sort(a.values.begin(), a.values.end());
        return true;
    }
    if (form == "symmetric" && a.rows == a.columns) {
        const std::size_t n = a.rows;
        // One draw serves both mirrored cells, so order 3 takes six draws: (0,0), (0,1), (0,2),
        // (1,1), (1,2), (2,2).
        for (std::size_t r = 0; r < n; ++r)
            for (std::size_t c = r; c < n; ++c) a.values[r * n + c] = a.values[c * n + r] = draw.uniform(from, to);
        return true;
    }
    return false;
}

// Indentation decides what a line is: none starts a case, four blanks mark a cell, and fewer mark
// a field. Cases are appended to the vector, and those read before a malformed line stay in it.
bool ReadTable(const std::string& path, std::vector<Case>& cases, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::string line;
    int number = 0;
    Case* c = nullptr;
    Array* cells = nullptr;  // the array whose cells follow
    auto fail = [&](const std::string& what) {
        error = path + ":" + std::to_string(number) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        // The file is opened in binary mode, so the carriage return of a CRLF line end can still
        // be here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line[0] != ' ') {
            const std::size_t space = line.find(' ');
            cases.emplace_back();
            // Growing the vector may move the earlier cases, so the pointer is taken anew after
            // each addition.
            c = &cases.back();
            c->exportName = line.substr(0, space);
            c->name = space == std::string::npos ? "" : line.substr(space + 1);
            c->line = number;
            cells = nullptr;
            continue;
        }
        if (c == nullptr) return fail("a line before the first case");
        if (line.compare(0, 4, "    ") == 0) {
            double v;
            if (cells == nullptr) return fail("a cell outside an array");
            if (!ParseCell(line, v)) return fail("not a cell: 16 hex digits, a space, a value");
            // The count is not checked against the shape here; RunCase does that for arguments
            // before it calls anything.
            cells->values.push_back(v);
            continue;
        }
        std::istringstream words(line);
        std::string key, word;
        words >> key;
        cells = nullptr;
        if (key == "box") {
            // Cut from the raw line rather than read word by word, so that spaces within the
            // message survive.
            c->expected.boxes.push_back(line.substr(line.find("box ") + 4));
        } else if (key == "null") {
            c->expected.null = true;
        } else if (key == "result" || key == "after") {
            // The assignment below serves both keys: "result" sets expected.null to false, and
            // "after" sets expected.hasAfter to true.
            Array& a = key == "result" ? c->expected.result : c->expected.after;
            if (!(words >> word) || !ParseShape(word, a)) return fail("a shape ROWSxCOLUMNS after " + key);
            (key == "result" ? c->expected.null : c->expected.hasAfter) = key == "after";
            cells = &a;
        } else {
            Argument arg;
            arg.name = key;
            if (!(words >> word)) return fail("no value for " + key);
            // The form of the word gives the kind: "5x1" is an array, the sixteen characters
            // 3fe0000000000000 are the double 0.5, and "2" is an integer. An integer written with
            // sixteen characters would be taken for a double.
            if (word.find('x') != std::string::npos) {
                arg.kind = Argument::kArray;
                if (!ParseShape(word, arg.array)) return fail("a shape ROWSxCOLUMNS after " + key);
                std::getline(words >> std::ws, arg.array.drawn);
                if (!arg.array.drawn.empty() && !MakeDrawn(arg.array)) return fail("unknown draw " + arg.array.drawn);
                if (arg.array.drawn.empty()) cells = nullptr;
            } else if (word.size() == 16) {
                arg.kind = Argument::kReal;
                arg.real = FromBits(std::strtoull(word.c_str(), nullptr, 16));
            } else {
                arg.kind = Argument::kInteger;
                arg.integer = std::strtol(word.c_str(), nullptr, 10);
            }
            c->arguments.push_back(arg);
            // Must point at the copy inside the vector, not at the local arg, and only after
            // push_back, which can move the elements.
            if (arg.kind == Argument::kArray && arg.array.drawn.empty()) cells = &c->arguments.back().array;
        }
    }
    return true;
}

void WriteTable(std::FILE* out, const std::vector<Case>& cases, const std::string& preamble) {
    // Written as given, so its lines have to be blank or start with '#' for ReadTable to skip
    // them.
    std::fprintf(out, "%s", preamble.c_str());
    for (const Case& c : cases) {
        std::fprintf(out, "\n%s %s\n", c.exportName.c_str(), c.name.c_str());
        for (const Argument& a : c.arguments) {
            if (a.kind == Argument::kArray)
                WriteArray(out, a.name.c_str(), a.array);
            else if (a.kind == Argument::kInteger)
                std::fprintf(out, "  %s %ld\n", a.name.c_str(), a.integer);
            else
                std::fprintf(out, "  %s %016" PRIx64 " %s\n", a.name.c_str(), Bits(a.real), Readable(a.real).c_str());
        }
        for (const std::string& box : c.expected.boxes) std::fprintf(out, "  box %s\n", box.c_str());
        if (c.expected.null) {
            std::fprintf(out, "  null\n");
        } else {
            std::fprintf(out, "  result %ux%u\n", unsigned{c.expected.result.rows}, unsigned{c.expected.result.columns});
            WriteCells(out, c.expected.result.values);
        }
        if (c.expected.hasAfter) {
            std::fprintf(out, "  after %ux%u\n", unsigned{c.expected.after.rows}, unsigned{c.expected.after.columns});
            WriteCells(out, c.expected.after.values);
        }
    }
}

void InstallRecordingHost() {
    // Static, so that the pointer handed over stays valid after this function returns.
    static TarnexHost host{};
    host.message_beep = NoBeep;
    host.message_box = RecordBox;
    tarnex_set_host(&host);
}

bool calcSplineThroughMany = false;

bool RunCase(const Case& c, Outcome& outcome, std::string& error) {
    // The arguments each export takes, in order: a for an array, i for an integer, r for a double;
    // the argument the call writes into (-1: none), kept as the case's "after"; and the call.
    struct Signature {
        const char* name;
        const char* kinds;
        int written;
        ValueArray* (*call)(ValueArray* const* records, const Argument* arguments);
    };
    // The list comes from the export manifest (the build's exports/golden_exports.inc).
    static const Signature signatures[] = {
#include "golden_exports.inc"
    };
    const Signature* sig = nullptr;
    for (const Signature& s : signatures)
        if (c.exportName == s.name) sig = &s;
    if (sig == nullptr) {
        error = "unknown export " + c.exportName;
        return false;
    }
    const std::string kinds = sig->kinds;
    // Count, kinds and array lengths are all checked before the call, which receives bare
    // pointers.
    if (kinds.size() != c.arguments.size()) {
        error = c.exportName + " takes " + std::to_string(kinds.size()) + " arguments";
        return false;
    }
    std::vector<std::vector<std::uint8_t>> records;
    records.reserve(kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const Argument& a = c.arguments[i];
        const char want = a.kind == Argument::kArray ? 'a' : a.kind == Argument::kInteger ? 'i' : 'r';
        if (kinds[i] != want) {
            error = "argument " + a.name + " is of the wrong kind for " + c.exportName;
            return false;
        }
        // A record holds what its header says: the library cannot know of a shorter one.
        if (a.kind == Argument::kArray && a.array.values.size() != std::size_t{a.array.rows} * a.array.columns) {
            error = "argument " + a.name + " holds " + std::to_string(a.array.values.size()) + " values, not rows x columns";
            return false;
        }
        // Integers and doubles get an empty record too, so that a record's index is its argument's
        // position.
        records.push_back(a.kind == Argument::kArray ? RecordBytes(a.array) : std::vector<std::uint8_t>());
    }
    std::vector<ValueArray*> pointers;
    // The export works on these copies, so one that writes into its matrix leaves the case
    // unchanged and ready to run again.
    for (std::vector<std::uint8_t>& r : records) pointers.push_back(reinterpret_cast<ValueArray*>(r.data()));
    const std::vector<Argument>& args = c.arguments;

    outcome = Outcome{};
    boxSink = &outcome.boxes;
    ValueArray* result = nullptr;
    if (c.exportName == "CALCSPLINE" && calcSplineThroughMany) {
        // A 1 x 1 record: the bytes 1, 0, 1, 0 are two 16-bit ones with the low byte first, and
        // the value of t follows the header.
        std::uint8_t t[TARNEX_RECORD_HEADER_BYTES + sizeof(double)] = {1, 0, 1, 0};
        std::memcpy(t + TARNEX_RECORD_HEADER_BYTES, &args[2].real, sizeof(double));
        result = tarnex_calcspline_many(pointers[0], pointers[1], reinterpret_cast<const ValueArray*>(t));
    } else {
        result = sig->call(pointers.data(), args.data());
    }
    // Taken from the record the call wrote into, not from its result, so it is recorded even when
    // the call returns null.
    if (sig->written >= 0) {
        const Argument& written = args[static_cast<std::size_t>(sig->written)];
        outcome.hasAfter = true;
        outcome.after.rows = written.array.rows;
        outcome.after.columns = written.array.columns;
        outcome.after.values.resize(written.array.values.size());
        if (!outcome.after.values.empty())
            std::memcpy(outcome.after.values.data(), records[static_cast<std::size_t>(sig->written)].data() +
                        TARNEX_RECORD_HEADER_BYTES, 8 * outcome.after.values.size());
    }
    // Cleared because the sink points into the caller's outcome, which may not outlive this call.
    boxSink = nullptr;
    if (result != nullptr) {
        outcome.null = false;
        outcome.result = FromRecord(result);
    }
    return true;
}

}  // namespace golden
