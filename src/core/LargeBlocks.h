#pragma once

// Blocks the size of a workbook's cells or a file read whole are mapped on
// their own and given back to the system as soon as they are freed. The C
// library's default raises that size each time such a block is freed, so the
// next workbook's blocks came from the heap and stayed there as free space the
// process kept: each further import made the program tens of megabytes larger.
namespace LargeBlocks {

// Once, first thing in main, before any thread runs.
void giveBackWhenFreed();

}
