#pragma once

// Rounding of a double to decimal places as users see the number: the value is
// first taken to its 15 significant decimal digits (the nearest, a tie going
// away from zero, as Qt's and SQL's number texts do), and that decimal is
// rounded to `decimals` places with ties to even. The result is the double
// nearest to the rounded decimal. Negative `decimals` round to tens, hundreds...
//
// Worked out in integers, without formatting the number to text and parsing it
// back: the SQL round() calls this for every row of the stock and profit lists.
namespace DecimalRounding {

double roundHalfEven(double value, int decimals);

}
