// Preparing a memory card for the camera: erased, given the master "one"
// files, then filled with as many numbered copies of the master "several"
// files as its space holds, every file hidden (a free image slot). A card
// that already holds all of them only has its images freed and listed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "card_access.h"

namespace camcapture::card {

// What the preparation shows while it runs.
struct PreparationView {
    std::function<void()> pump;                        // one waiting message
    std::function<void(const std::string&)> add_image; // "IMAGE 0012" added and scrolled to
    std::function<void(const std::string&)> show_time; // the remaining-time text
    std::function<std::uint64_t()> ticks;              // milliseconds
};

struct MasterFile {
    std::string path;
    std::string base, extension;
    std::uint64_t size = 0;
};
// The files of a master folder whose names do not start with "." and have
// one; nullopt when the folder cannot be listed.
std::optional<std::vector<MasterFile>> master_files(const std::string& folder);

bool MasterOnCard(const CardAccess& card, const std::string& one_folder,
                  const PreparationView& view);
bool CardCopiesComplete(const CardAccess& card, const std::string& several_folder);
bool ListAndFreeCardImages(CardAccess& card, const PreparationView& view);
void CopyMasterOne(CardAccess& card, const std::string& one_folder, const PreparationView& view);
// 1 when every copy was written; 0 on a failed copy, a card removed, no
// master file or no room for a single copy.
bool FillCardWithCopies(CardAccess& card, const std::string& several_folder,
                        const PreparationView& view);

enum class Preparation {
    Prepared,        // erased and filled
    AlreadyPrepared, // only its images freed and listed
    Failed,          // the filling stopped; what was written stays
    NoCard,          // message 101, nothing written
    NoMaster,        // message 102, nothing written
};
// Everything after the user's confirmation.
Preparation prepare_card(CardAccess& card, const std::string& one_folder,
                         const std::string& several_folder, const PreparationView& view);

} // namespace camcapture::card
