// btrtool: prints and exercises record-manager files through the record
// manager itself.
//
//   btrtool info FILE                    file description and record count
//   btrtool dump FILE [--layout NAME] [--key N] [--hex]
//                                        records in physical order, or along key N
//   btrtool create FILE LAYOUT           creates (or replaces) a file of a known layout
//   btrtool op FILE OPERATION [--mode M] [--key N] [--value V] [--data V] [--length N]
//                                        opens the file and runs one operation
//   btrtool shell                        runs calls read from standard input
//   btrtool layouts                      lists the known layouts
//
// FILE is a Linux path, or a Windows path ("C:\ZENLA\DATAS\CLIENTS.DAT") when
// the drive table is there. Values: #123 (4-byte integer; #123/2 two bytes),
// x:0A0B (bytes), or text.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace btrtool {

// Returns the exit status: 0 success, 1 when the record manager answered an
// error, 2 for a command line it cannot read.
int run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
        std::ostream& err);

} // namespace btrtool
