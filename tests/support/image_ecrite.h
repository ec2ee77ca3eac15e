#pragma once
// A picture a test writes by hand in place of one the program writes (a
// sample's working picture): noted as the program's, so that the sample
// readers take it as they take the program's own.

#include "platform/core/written_files.h"

#include <filesystem>

inline void note_image_du_programme(const std::filesystem::path& chemin)
{
    note_written_file(chemin.string(), std::filesystem::file_size(chemin));
}
