#ifndef FEM1D_PHYSICS_POINT_H
#define FEM1D_PHYSICS_POINT_H

namespace fem1d
{

// Where a term of a weak form is evaluated: the physical coordinate, the
// region (the data number of the mesh element, which a Mesh takes from the
// segment between its breakpoints), the solution and its slope there in a
// nonlinear solve (zero in a linear one), and the time.
struct Point
{
    double x = 0.0;
    int region = 0;
    double u = 0.0;
    double dudx = 0.0;
    double t = 0.0;
};

// A test or trial function at a point: its value and its first and second
// derivatives in x.
struct Shape
{
    double value = 0.0;
    double dx = 0.0;
    double dxx = 0.0;
};

} // namespace fem1d

#endif
