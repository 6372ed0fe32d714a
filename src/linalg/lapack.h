#ifndef FEM1D_LAPACK_H
#define FEM1D_LAPACK_H

#include <cstddef>

namespace fem1d
{

// The LAPACK routines of the band solvers (Fortran calling convention, with
// the hidden lengths of character arguments). Not installed: only the
// toolkit's own sources call them.
extern "C"
{
    void dpbtrf_(const char* uplo, const int* n, const int* kd, double* ab, const int* ldab, int* info,
                 std::size_t uplo_len);
    void dpbtrs_(const char* uplo, const int* n, const int* kd, const int* nrhs, const double* ab, const int* ldab,
                 double* b, const int* ldb, int* info, std::size_t uplo_len);
    // Hager and Higham's estimate of a 1-norm by reverse communication: each
    // call asks for a product with the matrix (kase 1) or its transpose (2).
    void dlacn2_(const int* n, double* v, double* x, int* isgn, double* est, int* kase, int* isave);
    void dpttrf_(const int* n, double* d, double* e, int* info);
    void dpttrs_(const int* n, const int* nrhs, const double* d, const double* e, double* b, const int* ldb, int* info);
    void dgbtrf_(const int* m, const int* n, const int* kl, const int* ku, double* ab, const int* ldab, int* ipiv,
                 int* info);
    void dgbtrs_(const char* trans, const int* n, const int* kl, const int* ku, const int* nrhs, const double* ab,
                 const int* ldab, const int* ipiv, double* b, const int* ldb, int* info, std::size_t trans_len);
    void dsygv_(const int* itype, const char* jobz, const char* uplo, const int* n, double* a, const int* lda,
                double* b, const int* ldb, double* w, double* work, const int* lwork, int* info, std::size_t jobz_len,
                std::size_t uplo_len);
    void dsbgv_(const char* jobz, const char* uplo, const int* n, const int* ka, const int* kb, double* ab,
                const int* ldab, double* bb, const int* ldbb, double* w, double* z, const int* ldz, double* work,
                int* info, std::size_t jobz_len, std::size_t uplo_len);
}

} // namespace fem1d

#endif
