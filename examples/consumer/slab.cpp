// slab.cpp: a slab at 1 whose faces are held at 0 from t = 0 on,
// m u_t - (a u')' = 0 with a = m = 1, by Crank-Nicolson; u(1/2) against
// the series sum 4 / (n pi) sin(n pi / 2) exp(-n^2 pi^2 t) over odd n.
#include <fem1d.h>

#include <cmath>
#include <cstdio>

int main()
{
    using namespace fem1d;
    Model model(Discretisation(Mesh(0.0, 1.0, 100), Interpolation::Lagrange(3)),
                WeakForm{terms::Diffusion(1.0), terms::Mass(1.0)});
    model.fixValue(0.0, 0.0);
    model.fixValue(1.0, 0.0);

    TransientSettings settings;
    settings.endTime = 0.1;
    settings.steps = 1000;
    settings.scheme = TimeScheme::Theta(0.5);
    settings.initial = InitialField::Function([](double) { return 1.0; });

    const TransientSummary summary =
        SolveTransient(model, settings,
                       [](const TimeState& state)
                       {
                           if (state.index() % 250 == 0)
                               std::printf("t = %-6g u(1/2) = %.8f\n", state.time(), state.field().value(0.5));
                       });
    double series = 0.0;
    for (int n = 1; n < 100; n += 2)
        series += 4.0 / (n * M_PI) * std::sin(n * M_PI / 2) * std::exp(-n * n * M_PI * M_PI * 0.1);
    std::printf("series at t = 0.1:       %.8f\n", series);
    std::printf("error in time estimated at %.1e at t_end, round-off at %.1e\n", summary.timeErrorAtEnd,
                summary.accuracy.errorEstimate);
    return summary.warnings.empty() ? 0 : 1;
}
