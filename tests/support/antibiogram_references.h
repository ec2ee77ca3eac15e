#pragma once
// The manually read zone diameters of the test data's antibiograms.

#include <fstream>
#include <map>
#include <string>

// Reference zone diameters (mm) of one picture of the test data, by disc name.
inline std::map<std::string, double> reference_diameters(const std::string& picture)
{
    std::map<std::string, double> r;
    std::ifstream f(ZENT_TESTDATA_DIR "/antibiograms/reference-diameters.csv");
    std::string line;
    std::getline(f, line);
    while (std::getline(f, line)) {
        const std::size_t a = line.find(',');
        const std::size_t b = line.find(',', a + 1);
        const std::size_t c = line.find(',', b + 1);
        if (a == std::string::npos || b == std::string::npos || line.substr(0, a) != picture)
            continue;
        r[line.substr(a + 1, b - a - 1)] = std::stod(line.substr(b + 1, c - b - 1));
    }
    return r;
}
