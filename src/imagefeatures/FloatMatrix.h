#pragma once

#include <optional>
#include <vector>

#include "imagefeatures/FloatVector.h"

namespace quintrel {

// A single-precision matrix stored column by column, with products by BLAS and the inverse
// by LAPACK's LU routines.
class FloatMatrix {
 public:
  enum class Error {
    none,
    invalidParameter,            // a routine rejected argument `code`
    cannotAllocateWork,          // the workspace query gave no usable size
    cannotInvertNonSquareMatrix,
    cannotInvertSingularMatrix,
  };

  struct Inversion {
    std::optional<std::vector<FloatVector>> columns;  // set on success
    Error error = Error::none;
    int code = 0;
    bool succeeded() const { return error == Error::none; }
  };

  // Every column must have the same length (the row count).
  explicit FloatMatrix(std::vector<FloatVector> columns);
  static FloatMatrix identity(int size);

  int columnCount() const { return static_cast<int>(columns.size()); }
  int rowCount() const { return columns.empty() ? 0 : columns.front().count(); }
  float at(int row, int column) const { return columns[static_cast<std::size_t>(column)][row]; }

  // M·v (v has columnCount components) and Mᵀ·v (v has rowCount components).
  FloatVector operator*(const FloatVector& vector) const;
  FloatVector transposedMultiply(const FloatVector& vector) const;
  // M⁻¹ by LU factorisation; the failure says why when there is none.
  Inversion inverse() const;

  std::vector<FloatVector> columns;

 private:
  std::vector<float> columnMajor() const;
};

}  // namespace quintrel
