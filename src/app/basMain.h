#pragma once
// Application-wide globals set once at start-up, and two small helpers of the
// start-up module.

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

class clsApp;

namespace basMain {

// Software ID handed to every data-service initialisation.
extern QString jvLinkSid;

// File names of the table files in dataDB, as the database maintenance walks
// them (entries 0..45; 46..49 are kept but never read).
extern std::array<QString, 50> subDBFileNames;
void initSubDBNames();

// The services object. The start-up creates it; tools and tests that never ran
// the start-up get one on first use of theApp().
extern std::unique_ptr<clsApp> theAppObject;

// The smaller of two numbers (a when a < b, else b).
std::int32_t minLong(const std::int32_t& a, const std::int32_t& b);

// Short text, CR LF and long text explaining a data-service return code.
QString jvErrorText(const std::int32_t& code);

}  // namespace basMain

clsApp& theApp();
