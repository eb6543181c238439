// The TARNEX worksheet functions: the Python module's functions and argument
// names, numbers in as Float64Arrays or plain arrays, Float64Arrays out.

/** Values row after row, with the shape on them: what a 2-D result is, and a 2-D input may be. */
export type Matrix = Float64Array & { readonly rows: number; readonly columns: number };

/** A 1-D input (read as a column), an array of rows, or a Matrix. */
export type Numbers = ArrayLike<number> | ReadonlyArray<ArrayLike<number>> | Matrix;

/** A function of the library returned no result. */
export class TarnexError extends Error {
  readonly name: "TarnexError";
  /** The export that refused ("DIAGONALIZE"). */
  readonly function: string;
  /** The library's reason ("Symmetric matrix must be square"). */
  readonly sentence: string;
  /** The reason's number: tarnex.h's TARNEX_REASON_* codes. */
  readonly code: number | null;
  /** Every text the library showed during the call. */
  readonly messages: readonly string[];
}

/** A plausible but degenerate result, or a message the library showed beside a result. */
export class TarnexWarning extends Error {
  readonly name: "TarnexWarning";
}

/** Who hears the warnings (null: process.emitWarning in Node, console.warn in a browser); returns the one before. */
export function setWarningHandler(handler: ((warning: TarnexWarning) => void) | null): ((warning: TarnexWarning) => void) | null;

/** A double as Python's repr writes it (1.0, 1e-05, nan). */
export function pythonRepr(value: number): string;

/** Counts of data up to the first bound, between each two and above the last: m + 1 of them (a Matrix of m + 1 x k for 2-D bins). */
export function frequency(data: Numbers, bins: ArrayLike<number>): Float64Array;
export function frequency(data: Numbers, bins: Numbers): Float64Array | Matrix;

/** [eigenvalues largest first, eigenvectors a column each] of a real symmetric matrix (its upper triangle is read). */
export function diagonalize(matrix: Numbers, accurate?: boolean): [values: Float64Array, vectors: Matrix];

/** A least-squares fit: what polycurvefit returns. */
export class PolyFit {
  /** c0 (the constant term) .. cD. */
  readonly coefficients: Float64Array;
  readonly standard_errors: Float64Array;
  /** The standard error of estimate. */
  readonly std_error: number;
  readonly r_squared: number;
  readonly r: number;
  /** The fit was impossible (too few points) or its normal matrix's determinant fell below 1e-7. */
  readonly singular: boolean;
  /** The polynomial at each x. */
  readonly fitted: Float64Array;
  /** Fitted minus observed. */
  readonly residuals: Float64Array;
  /** The library's max(2D + 6, n) x 3 result. */
  readonly table: Matrix;
  readonly degree: number;
  /** The fitted polynomial at x. */
  at(x: number): number;
  at(x: ArrayLike<number>): Float64Array;
}

/** The least-squares polynomial of the given degree (1 or more) through the points (x, y);
 * accurate: by an orthogonal factorisation in double-double arithmetic instead of the normal equations. */
export function polycurvefit(x: Numbers, y: Numbers, degree: number, accurate?: boolean): PolyFit;

/** The natural cubic spline through (x, y): (n - 1) x 4, a row a, b, c, d per interval. */
export function cubicsplines(x: Numbers, y: Numbers): Matrix;

/** The spline of a cubicsplines table at t: a number for a number, else one value per t. */
export function calcspline(knots: Numbers, table: Numbers, t: number): number;
export function calcspline(knots: Numbers, table: Numbers, t: ArrayLike<number>): Float64Array;
export function calcspline(knots: Numbers, table: Numbers, t: Numbers): Float64Array | Matrix;

/** Savitzky-Golay smoothing (order 0), slope (1) or curvature (2), window 1 to 5 for 5 to 13 points; in data's shape. */
export function smoothsg(data: ArrayLike<number>, window: number, order: number): Float64Array;
export function smoothsg(data: Numbers, window: number, order: number): Float64Array | Matrix;

/** A centred filter with an odd number of weights, each weighted sum divided by divisor; in data's shape. */
export function smoothweights(data: ArrayLike<number>, weights: Numbers, divisor: number): Float64Array;
export function smoothweights(data: Numbers, weights: Numbers, divisor: number): Float64Array | Matrix;

/** The record-level interface the web page is built on; not part of the functions' promise. */
export const records: unknown;

export const version: string;
