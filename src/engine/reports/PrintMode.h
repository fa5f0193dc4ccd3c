#pragma once

// What the purchase or sales page a print comes from is showing: the main
// window's page modes. The numbers are what the preview fixtures store
// ("purchaseMode": 0, "salesMode": 1): they stay as they are.
enum class PrintMode {
    None = 0,      // the page is not active: every print but the documents
    Movements = 1, // purchases on the purchase page, sales on the sales page
    Returns = 2,   // purchase returns, sales returns
};

namespace PrintModes {

// The mode of a fixture's number; a number no mode has is None.
constexpr PrintMode fromNumber(int number)
{
    return number == 1 ? PrintMode::Movements : number == 2 ? PrintMode::Returns : PrintMode::None;
}

}
