#pragma once
// Formatter of record values for display. One object is created at start-up.

class clsStringConverter {
 public:
  clsStringConverter() = default;
};
