/*
 * Makes patient files of a given size by inserting records one at a time through the record
 * manager, and reuses them between runs. The record count is the only test for reuse, taken before
 * the work and again after it. A file with the right count but other contents is therefore kept,
 * so a changed record_of needs the old file deleted.
 */
#include "patient_file_maker.h"

#include <cstring>
#include <filesystem>

#include "patient_store.h"
#include "record_file_access.h"
#include "zw/paths.h"

namespace op = zwbtrdll::op;

std::int32_t PatientFileRecordCount(const std::string& path) {
    PositionBlock block{};
    if (OpenRecordFile(block, path) != 0) return -1;
    RecordFileSpec spec{};
    WORD length = sizeof spec;
    char key[64] = {};
    int status = BtrieveCall(op::kStat, block.data(), &spec, &length, key, 0);
    // The close runs whether or not the statistics were read; the result depends on the saved
    // status alone.
    length = 0;
    BtrieveCall(op::kClose, block.data(), nullptr, &length, nullptr, 0);
    return status == 0 ? static_cast<std::int32_t>(spec.record_count) : -1;
}

bool MakePatientFile(const std::string& path, std::int32_t count,
                     const std::function<PatientRecord(std::int32_t)>& record_of) {
    if (PatientFileRecordCount(path) == count) return true;
    PositionBlock block{};
    if (CreateRecordFile(block, path + ".new", kPatientFileSpec) != 0) return false;
    // The empty new file takes the place of the old one before any record is inserted. A run that
    // stops halfway leaves a smaller count, which makes the next call start again.
    std::filesystem::rename(*zw::to_linux_path(path + ".new"), *zw::to_linux_path(path));
    WORD length = 0;
    char owner[1] = "";
    char path_key[300] = {};
    std::strncpy(path_key, path.c_str(), sizeof path_key - 1);
    if (BtrieveCall(op::kOpen, block.data(), owner, &length, path_key, zwbtrdll::kOpenAccelerated))
        return false;
    for (std::int32_t n = 1; n <= count; ++n) {
        PatientRecord r = record_of(n);
        length = sizeof r;
        char key[20] = {};
        if (BtrieveCall(op::kInsert, block.data(), &r, &length, key, 0) != 0) return false;
    }
    length = 0;
    BtrieveCall(op::kClose, block.data(), nullptr, &length, nullptr, 0);
    return PatientFileRecordCount(path) == count;
}
