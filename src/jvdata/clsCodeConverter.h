#pragma once
// Converter of the data service's code values into their names. One object is
// created at start-up; the value formatter is its only user.

class clsCodeConverter {
 public:
  clsCodeConverter() = default;
};
