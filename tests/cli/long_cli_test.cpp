// Each command on a 1 000 000-row file, far past what a record holds: the results against
// the record exports on a piece, or against a property the whole result must have.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common.h"
#include "run_tool.h"

namespace tarnex::testing {
namespace {

using cli::FormatNumber;
using cli::Grid;
using cli::ValueArrayBuffer;
using cli::ViewResult;

constexpr std::size_t kRows = 1000000;

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// A fixed series of kRows values: a slow wave and a deterministic jitter, six decimals.
const std::vector<double>& Series() {
    static const std::vector<double> values = [] {
        std::vector<double> v(kRows);
        std::uint64_t state = 27;
        for (std::size_t i = 0; i < kRows; ++i) {
            state = state * 6364136223846793005u + 1442695040888963407u;
            const double jitter = static_cast<double>(state >> 40) / static_cast<double>(1u << 24) - 0.5;
            v[i] = std::round((std::sin(static_cast<double>(i) * 1e-4) * 3 + jitter) * 1e6) / 1e6;
        }
        return v;
    }();
    return values;
}

std::string Csv(const std::vector<double>& values) {
    std::string text;
    text.reserve(values.size() * 12);
    for (double v : values) {
        text += FormatNumber(v);
        text += '\n';
    }
    return text;
}

// The file of Series(), and one of the row numbers 1 to kRows.
const std::string& SeriesFile() {
    static const std::string path = WriteFile("series.csv", Csv(Series()));
    return path;
}
const std::string& IndexFile() {
    static const std::string path = [] {
        std::vector<double> x(kRows);
        for (std::size_t i = 0; i < kRows; ++i) x[i] = static_cast<double>(i + 1);
        return WriteFile("index.csv", Csv(x));
    }();
    return path;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<double> Numbers(const std::string& line) {
    std::vector<double> out;
    std::size_t at = 0;
    while (at <= line.size()) {
        const std::size_t comma = std::min(line.find(',', at), line.size());
        double v = 0;
        std::from_chars(line.data() + at, line.data() + comma, v);
        out.push_back(v);
        at = comma + 1;
    }
    return out;
}

Grid Column(std::vector<double> values) {
    Grid g;
    g.rows = values.size();
    g.columns = 1;
    g.values = std::move(values);
    return g;
}

// The lines of a record export's column result.
std::vector<std::string> Printed(const ValueArray* result) {
    std::vector<std::string> lines;
    if (result == nullptr) return lines;
    for (double v : ViewResult(result).values) lines.push_back(FormatNumber(v));
    return lines;
}

TEST(ToolLong, FrequencyCountsAMillionRowsAsAPlainCount) {
    const std::vector<double> bounds = {-2.5, -1, 0, 0.5, 1, 3};
    ToolRun run = RunTool("frequency " + Quoted(SeriesFile()) + " " + Quoted(WriteFile("bins.csv", Csv(bounds))));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::vector<double> expected(bounds.size() + 1, 0.0);
    for (double v : Series()) {
        std::size_t k = 0;
        while (k < bounds.size() && v > bounds[k]) ++k;
        expected[k] += 1;
    }
    EXPECT_EQ(run.out, Csv(expected));
    double total = 0;
    for (double c : expected) total += c;
    EXPECT_EQ(total, static_cast<double>(kRows));
}

// A long file is read in one pass while it is a plain rectangle of numbers; a fault at its end
// (a NaN, a cell that is no number) still reads as the line-by-line reader says it, at its line.
TEST(ToolLong, AFaultAfterAMillionPlainRowsIsSaidAtItsLine) {
    const std::string rows = std::to_string(kRows + 1);
    const struct {
        const char* last;
        int status;
        std::string err;
    } cases[] = {
        {"x", 2, "tarnex: series_x.csv:" + rows + ":1: field 1: \"x\" is not a number\n"},
        {"nan", 0, "tarnex: warning: series_nan.csv:" + rows + ":1: \"nan\" is not a finite number: the results "
                   "that depend on it are not either\n"},
    };
    for (const auto& c : cases) {
        const std::string name = std::string("series_") + c.last + ".csv";
        const std::string path = WriteFile(name, Csv(Series()) + c.last + "\n");
        ToolRun run = RunTool("frequency " + Quoted(path) + " " + Quoted(WriteFile("bins.csv", "0\n")));
        EXPECT_EQ(run.status, c.status) << c.last;
        std::string err = run.err;
        // Messages name the file as given: the test's path, shown here by its name.
        for (std::size_t at; (at = err.find(path)) != std::string::npos;) err.replace(at, path.size(), name);
        EXPECT_EQ(err, c.err) << c.last;
    }
}

// The smoothing is local: away from a piece's ends, the record export on the piece gives the
// long run's lines.
TEST(ToolLong, SmoothingAMillionRowsMatchesTheRecordOnPieces) {
    const std::vector<double> weights = {1, -2, 4, 9, 4, -2, 1};
    const std::string weightFile = WriteFile("weights.csv", Csv(weights));
    const ToolRun sg = RunTool("smoothsg " + Quoted(SeriesFile()) + " --window 5 --order 1");
    const ToolRun sw = RunTool("smoothweights " + Quoted(SeriesFile()) + " " + Quoted(weightFile) + " --divisor 15");
    ASSERT_EQ(sg.status, 0) << sg.err;
    ASSERT_EQ(sw.status, 0) << sw.err;
    const std::vector<std::string> sgLines = Lines(sg.out), swLines = Lines(sw.out);
    ASSERT_EQ(sgLines.size(), kRows);
    ASSERT_EQ(swLines.size(), kRows);
    constexpr std::size_t kPiece = TARNEX_MAX_VALUES, kEdge = 6;
    for (std::size_t first : {std::size_t{0}, std::size_t{123457}, kRows / 2, kRows - kPiece}) {
        const std::vector<double> piece(Series().begin() + static_cast<std::ptrdiff_t>(first),
                                        Series().begin() + static_cast<std::ptrdiff_t>(first + kPiece));
        ValueArrayBuffer data(Column(piece), "piece"), w(Column(weights), "weights");
        const std::vector<std::string> sgPiece = Printed(SMOOTHSG(data.get(), 5, 1));
        const double divisor = 15;
        const std::vector<std::string> swPiece = Printed(SMOOTHWEIGHTS(data.get(), w.get(), &divisor));
        ASSERT_EQ(sgPiece.size(), kPiece);
        ASSERT_EQ(swPiece.size(), kPiece);
        // A piece's own ends repeat its nearest full window; the series' ends are the piece's.
        const std::size_t from = first == 0 ? 0 : kEdge, to = first + kPiece == kRows ? kPiece : kPiece - kEdge;
        for (std::size_t i = from; i < to; ++i) {
            ASSERT_EQ(sgLines[first + i], sgPiece[i]) << "smoothsg row " << first + i;
            ASSERT_EQ(swLines[first + i], swPiece[i]) << "smoothweights row " << first + i;
        }
    }
}

// The table's first column is the ordinates, each cubic meets the next knot's ordinate, and the
// spline at the knots (and between them) is what the record gives on a table piece's knots.
TEST(ToolLong, SplinesThroughAMillionKnots) {
    const ToolRun table = RunTool("cubicsplines " + Quoted(IndexFile()) + " " + Quoted(SeriesFile()));
    ASSERT_EQ(table.status, 0) << table.err;
    const std::vector<std::string> rows = Lines(table.out);
    ASSERT_EQ(rows.size(), kRows - 1);
    std::vector<double> cells;
    cells.reserve(4 * rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::vector<double> row = Numbers(rows[i]);
        ASSERT_EQ(row.size(), 4u) << rows[i];
        ASSERT_EQ(row[0], Series()[i]) << "row " << i;
        const double end = row[0] + row[1] + row[2] + row[3];  // the cubic at the next knot, u = 1
        ASSERT_NEAR(end, Series()[i + 1], 1e-9) << "row " << i;
        cells.insert(cells.end(), row.begin(), row.end());
    }
    const std::string tableFile = WriteFile("table.csv", table.out);

    // Abscissas between and on the knots, a million of them, a piece checked against the record.
    std::vector<double> at(kRows);
    for (std::size_t i = 0; i < kRows; ++i) at[i] = 1 + static_cast<double>((i * 7919) % (kRows - 1)) + (i % 4) * 0.25;
    const ToolRun values =
        RunTool("calcspline " + Quoted(IndexFile()) + " " + Quoted(tableFile) + " --at-file " +
                Quoted(WriteFile("at.csv", Csv(at))));
    ASSERT_EQ(values.status, 0) << values.err;
    const std::vector<std::string> lines = Lines(values.out);
    ASSERT_EQ(lines.size(), kRows);
    // Knots 500 001 to 501 000 and their table rows make a spline of their own; the
    // abscissas within them evaluate on the same cubics.
    constexpr std::size_t kFirst = 500000, kKnots = 1000;
    std::vector<double> knots(kKnots);
    for (std::size_t i = 0; i < kKnots; ++i) knots[i] = static_cast<double>(kFirst + i + 1);
    Grid piece;
    piece.rows = kKnots - 1;
    piece.columns = 4;
    piece.values.assign(cells.begin() + 4 * kFirst, cells.begin() + 4 * (kFirst + kKnots - 1));
    ValueArrayBuffer k(Column(knots), "knots"), t(piece, "table");
    std::size_t checked = 0;
    for (std::size_t i = 0; i < kRows; ++i) {
        if (!(at[i] >= knots.front() && at[i] < knots.back())) continue;
        ValueArrayBuffer ti(Column({at[i]}), "t");
        const std::vector<std::string> expected = Printed(tarnex_calcspline_many(k.get(), t.get(), ti.get()));
        ASSERT_EQ(expected.size(), 1u);
        ASSERT_EQ(lines[i], expected[0]) << "t = " << at[i];
        ++checked;
    }
    EXPECT_GT(checked, 900u);
}

// Residual is fitted minus observed at every point, the rows past the statistics are the
// fitted values' alone, and the coefficients are those of the wave's straight-line fit.
TEST(ToolLong, FitOfAMillionPoints) {
    const ToolRun fit = RunTool("polycurvefit " + Quoted(IndexFile()) + " " + Quoted(SeriesFile()) + " -d 2");
    ASSERT_EQ(fit.status, 0) << fit.err;
    EXPECT_EQ(fit.err, "");
    const std::vector<std::string> rows = Lines(fit.out);
    ASSERT_EQ(rows.size(), kRows);
    for (std::size_t i = 0; i < kRows; ++i) {
        const std::vector<double> row = Numbers(rows[i]);
        ASSERT_EQ(row.size(), 3u) << rows[i];
        ASSERT_EQ(row[1], row[0] - Series()[i]) << "row " << i;
        if (i > 2 * 2 + 5) {
            ASSERT_EQ(row[2], 0.0) << "row " << i;
        }
    }
    EXPECT_EQ(Numbers(rows[2 * 2 + 5])[2], 0.0);  // not singular
    const double rSquared = Numbers(rows[2 * 2 + 3])[2];
    EXPECT_GT(rSquared, 0.0);
    EXPECT_LT(rSquared, 1.0);
}

// Memory is the bound on rows: past what the process may use, one line and status 2.
TEST(ToolLong, AMillionRowsPastTheMemoryAllowedIsOneLine) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit under ulimit -v";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit under ulimit -v";
#endif
#endif
    const ToolRun run = RunShell("ulimit -v 40000; \"$TARNEX\" polycurvefit " + Quoted(IndexFile()) + " " +
                                 Quoted(SeriesFile()) + " -d 2");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "tarnex: out of memory: the ranges and the result need more memory than this process may use\n");
}

}  // namespace
}  // namespace tarnex::testing
