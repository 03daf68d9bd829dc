/*
 * Carries out products and inversion by flattening the column vectors into one contiguous
 * column-major array, the layout named in each BLAS and LAPACK call here. The products pass such a
 * copy to sgemv, while the inverse factorises its copy in place, so the matrix itself is left
 * unchanged. Operands of the wrong length are stopped by preconditions, whereas an inversion that
 * cannot be done is reported through the returned Inversion.
 */
#include "imagefeatures/FloatMatrix.h"

#include <cblas.h>
#include <lapacke.h>

#include <cmath>

#include "base/Precondition.h"

namespace quintrel {

// By the time the body runs the parameter has been moved from, and it hides the member of the same
// name, so the checks must go through this->columns.
FloatMatrix::FloatMatrix(std::vector<FloatVector> columns) : columns(std::move(columns)) {
  for (const auto& column : this->columns) {
    QUINTREL_PRECONDITION(column.count() == rowCount(), "matrix columns must have equal lengths");
  }
}

FloatMatrix FloatMatrix::identity(int size) {
  std::vector<FloatVector> columns;
  for (int c = 0; c < size; ++c) {
    columns.push_back(FloatVector::zeros(size));
    columns.back()[c] = 1;
  }
  return FloatMatrix(std::move(columns));
}

// Element (row, c) lands at index c * rowCount() + row; with 3 rows, entry (1, 2) is at 7.
std::vector<float> FloatMatrix::columnMajor() const {
  std::vector<float> data;
  data.reserve(static_cast<std::size_t>(rowCount()) * columns.size());
  for (const auto& column : columns) data.insert(data.end(), column.components.begin(), column.components.end());
  return data;
}

FloatVector FloatMatrix::operator*(const FloatVector& vector) const {
  QUINTREL_PRECONDITION(vector.count() == columnCount(), "matrix-vector product needs one component per column");
  FloatVector result = FloatVector::zeros(rowCount());
  // BLAS demands a leading dimension of at least 1, so a matrix without rows or columns returns
  // its zero vector before the call.
  if (rowCount() == 0 || columnCount() == 0) return result;
  const auto data = columnMajor();
  cblas_sgemv(CblasColMajor, CblasNoTrans, rowCount(), columnCount(), 1.0f, data.data(), rowCount(),
              vector.components.data(), 1, 0.0f, result.components.data(), 1);
  return result;
}

FloatVector FloatMatrix::transposedMultiply(const FloatVector& vector) const {
  QUINTREL_PRECONDITION(vector.count() == rowCount(), "transposed product needs one component per row");
  FloatVector result = FloatVector::zeros(columnCount());
  if (rowCount() == 0 || columnCount() == 0) return result;
  const auto data = columnMajor();
  // The dimensions still describe the stored matrix; CblasTrans alone makes the input as long as a
  // column and the result as long as a row.
  cblas_sgemv(CblasColMajor, CblasTrans, rowCount(), columnCount(), 1.0f, data.data(), rowCount(),
              vector.components.data(), 1, 0.0f, result.components.data(), 1);
  return result;
}

FloatMatrix::Inversion FloatMatrix::inverse() const {
  Inversion inversion;
  if (rowCount() != columnCount()) {
    inversion.error = Error::cannotInvertNonSquareMatrix;
    return inversion;
  }
  const lapack_int n = rowCount();
  // An empty matrix is its own inverse. The columns are still set, because succeeded() promises
  // them.
  if (n == 0) {
    inversion.columns = columns;
    return inversion;
  }
  auto data = columnMajor();
  std::vector<lapack_int> pivots(static_cast<std::size_t>(n));
  // Overwrites data with the L and U factors and records the row swaps in pivots, both of which
  // sgetri needs. A positive status means a pivot of exactly zero, so a nearly singular matrix
  // still passes.
  lapack_int status = LAPACKE_sgetrf_work(LAPACK_COL_MAJOR, n, n, data.data(), n, pivots.data());
  if (status < 0) {
    inversion.error = Error::invalidParameter;
    inversion.code = static_cast<int>(status);
    return inversion;
  }
  if (status > 0) {
    inversion.error = Error::cannotInvertSingularMatrix;
    return inversion;
  }
  float workSize = 0;
  // A workspace length of −1 makes this a query: it stores the preferred size in workSize and
  // leaves the factors untouched.
  status = LAPACKE_sgetri_work(LAPACK_COL_MAJOR, n, data.data(), n, pivots.data(), &workSize, -1);
  if (status < 0) {
    inversion.error = Error::invalidParameter;
    inversion.code = static_cast<int>(status);
    return inversion;
  }
  // Keeps the cast below from seeing a NaN, an infinity or a size that would truncate to zero.
  if (!std::isfinite(workSize) || workSize < 1) {
    inversion.error = Error::cannotAllocateWork;
    return inversion;
  }
  std::vector<float> work(static_cast<std::size_t>(workSize));
  status = LAPACKE_sgetri_work(LAPACK_COL_MAJOR, n, data.data(), n, pivots.data(), work.data(),
                               static_cast<lapack_int>(work.size()));
  if (status < 0) {
    inversion.error = Error::invalidParameter;
    inversion.code = static_cast<int>(status);
    return inversion;
  }
  if (status > 0) {
    inversion.error = Error::cannotInvertSingularMatrix;
    return inversion;
  }
  std::vector<FloatVector> result;
  for (lapack_int c = 0; c < n; ++c) {
    // Column c occupies indices c * n up to but excluding (c + 1) * n; for n = 3, column 1 is
    // elements 3 to 5.
    result.emplace_back(std::vector<float>(data.begin() + c * n, data.begin() + (c + 1) * n));
  }
  inversion.columns = std::move(result);
  return inversion;
}

}  // namespace quintrel
