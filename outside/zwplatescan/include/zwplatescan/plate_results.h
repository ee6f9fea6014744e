// Result pairs of a scan in the image folder: "VSnnnnnn.DAT", a profile
// text whose [imageinfo] "Identifierstring" names the job, and the image of
// the same name ".BMP".
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zwplatescan {

struct ScanRequest {
    std::string image_file; // a .bmp of 8 bits, else the synthetic radiograph
    int count = 1;
    std::optional<std::string> identifier; // instead of the job's
    int bits = 8;                          // 8 or 24
    bool bitmap = true;
};

// "scan" arguments after the verb: "--image FILE", "--count N" (1-99),
// "--ident TEXT", "--bits 8|24", "--no-bitmap"; nullopt when one is wrong.
std::optional<ScanRequest> ReadScanRequest(const std::vector<std::string>& arguments);

// The size of the synthetic radiograph: [PlateScan] "Width" and "Height" of
// "ZWPLATE.INI" in the Windows folder (default 640 x 800).
struct PlateSize {
    int width = 640, height = 800;
};
PlateSize ReadPlateSize();

// Writes `request.count` pairs with the first free numbers of `image_folder`
// (ending with a backslash); the base names written ("VS000001"...), or
// nullopt with the reason in `error`.
std::optional<std::vector<std::string>> WriteResults(const ScanRequest& request,
                                                     const std::string& image_folder,
                                                     const std::string& job_identifier,
                                                     std::string& error);

} // namespace zwplatescan
