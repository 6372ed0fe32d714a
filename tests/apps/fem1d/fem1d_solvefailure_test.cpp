// The toolkit's refusals as a user of fem1d reads them: at the command that
// can change the problem, in the problem language, never naming the
// toolkit's terms, classes, arithmetics or the libraries beneath it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "language/problemreader.h"
#include "linalg/lapackerrors.h"
#include "results/accuracy.h"
#include "physics/modelbuilder.h"
#include "solvers/systemfactorisation.h"
#include "study/solvefailure.h"

// Declared with C linkage so the test can call the linear-algebra library's argument-error handler
// itself; the trailing length is the Fortran hidden length of the name, six for "DLASCL".
extern "C" void xerbla_(const char* name, const int* argument, std::size_t length);

using namespace fem1d;
using namespace fem1d::app;

namespace
{

// Words of the toolkit, or of the libraries beneath it, that mean nothing
// in the problem language.
void ExpectNoToolkitWords(const std::string& message)
{
    // Each word is matched as a plain substring, so a hit anywhere fails the test and reports both
    // the word and the whole message.
    for (const char* word :
         {"terms::", "Interpolation::", "Arithmetic::", "SolveNewton", "integrand", "dK", "tangent", "the term '",
          "Robin", "extended arithmetic", "ARPACK", "LAPACK", "info ", "DLASCL", "argument 4", "toolkit"})
        EXPECT_EQ(message.find(word), std::string::npos) << "'" << word << "' in: " << message;
}

// The line and text of a refusal, kept together so each test can check where the message points as
// well as what it says.
struct Said
{
    int line;
    std::string message;
};

// Every refusal in these tests goes through here, so each one is also checked for toolkit words
// before its line and text are compared.
Said Say(const ProblemError& error, const std::string& problemText)
{
    std::istringstream text(problemText);
    // The file name "p.fem" and prefix "p" are only labels; the line numbers come from the order
    // of commands in problemText.
    const Problem problem = ReadProblem(text, "p.fem", "p");
    // The refinement levels are passed so the message can name the level it failed on, as in "on
    // refinement level 1".
    const InputError said = SolveFailure(error, problem, *BuildMesh(problem), problem.refineLevels);
    ExpectNoToolkitWords(said.what());
    return {said.line(), said.what()};
}

const std::string kBar = "Equation (Diffusion)\nDomain (0, 1)\nElements (4)\n#Fixed value: (0, 0)\n";
// kBeam has no Solve command, so a refusal cannot be placed on one.
const std::string kBeam = "Equation (Beam)\nDomain (0, 1)\nElements (4)\n#Fixed value: (0, 0)\n#Fixed value: (1, 0)\n";

TEST(SolveFailure, AProblemNotHeldNamesTheCommandsThatHoldIt)
{
    // The library's own message, as Newton's tangent (factorised in double) gives it.
    const ProblemError error(NotHeldMessage("a uniform shift", true));
    // The diffusion advice offers a Spring, a Convective condition or a positive Reaction as
    // supports.
    const Said bar = Say(error, kBar + "Solve (Static)\n");
    EXPECT_EQ(bar.line, 5);
    EXPECT_EQ(bar.message, "Solve: the problem is not held: a uniform shift of the whole domain takes no energy to "
                           "double precision (add a #Fixed value:, a Spring, a Convective condition or a positive "
                           "Reaction)");
    const Said beam = Say(error, kBeam);
    EXPECT_EQ(beam.line, 1);
    EXPECT_EQ(beam.message, "Equation: the problem is not held: a uniform shift of the whole domain takes no energy "
                            "to double precision (add a #Fixed value:, a Spring or a positive Foundation)");
}

TEST(SolveFailure, AnArgumentLapackRefusedIsAFaultOfTheProgram)
{
    const int argument = 4;
    // The refusal is recorded first; CheckLapackArguments is expected to throw on it, and reaching
    // FAIL means it did not.
    xerbla_("DLASCL", &argument, 6);
    try
    {
        CheckLapackArguments("the Lanczos eigensolver");
        FAIL() << "no error";
    }
    catch (const ProblemError& error)
    {
        const Said said = Say(error, kBar + "Solve (Modes, 2)\nRefine (1)\n");
        EXPECT_EQ(said.line, 5);
        EXPECT_EQ(said.message, "Solve: on refinement level 1, the Lanczos eigensolver failed: the linear-algebra "
                                "library refused an argument; this is a fault of fem1d, not of the problem: please "
                                "report it with the problem file");
    }
}

TEST(SolveFailure, TheCodesOfTheEigensolversAreNotShown)
{
    // These the library raises on codes of ARPACK and LAPACK that no problem of fem1d is known to reach.
    const std::pair<const char*, const char*> cases[] = {
        {"the Lanczos eigensolver failed (ARPACK dsaupd, info -9)",
         "Solve: the Lanczos eigensolver failed (please report it with the problem file)"},
        {"the banded eigensolver did not converge (LAPACK dsbgv, info 3)",
         "Solve: the banded eigensolver did not converge (please report it with the problem file)"},
    };
    // The info codes in the library text are dropped; only the plain failure and the request to
    // report it remain.
    for (const auto& [library, said] : cases)
        EXPECT_EQ(Say(ProblemError(library), kBar + "Solve (Modes, 2)\n").message, said);
}

TEST(SolveFailure, CoefficientsAreNamedByTheirCommands)
{
    const FactorisationMethod cholesky = FactorisationMethod::Cholesky;
    // The same breakdown is worded by the equation: Conductivity for Diffusion, Rigidity for Beam.
    EXPECT_EQ(Say(ProblemError(BreakdownMessage(cholesky, "the value at x = 0.5")), kBar).message,
              "Equation: the stiffness matrix is symmetric but not positive definite at the value at x = 0.5: the "
              "Conductivity is zero or negative there, or that part of the domain is not held");
    EXPECT_EQ(Say(ProblemError(BreakdownMessage(cholesky, "the slope at x = 0.5")), kBeam).message,
              "Equation: the stiffness matrix is symmetric but not positive definite at the slope at x = 0.5: the "
              "Rigidity is zero or negative there, or that part of the domain is not held");
}

TEST(SolveWarning, RoundOffIsWarnedOfWithWhatLowersIt)
{
    Accuracy estimate;
    estimate.arithmetic = Arithmetic::Extended;
    // 3.9e-10 against the 1e-10 target passed below, so the warning is raised.
    estimate.errorEstimate = 3.9e-10;
    const std::string trusted = "round-off: the unknowns are trusted to a relative 3.9e-10 only, above the 1.0e-10 "
                                "that fem1d aims for ";
    const std::string said = SolveWarning(AccuracyWarning(estimate, 1e-10));
    ExpectNoToolkitWords(said);
    EXPECT_EQ(said, trusted + "(the problem is too ill-conditioned: fewer or less graded elements lower it, and so do "
                              "coefficients of less contrast)");
    // Setting this flag switches the explanation from conditioning to the rounding of the element
    // matrices, and drops the advice about coefficient contrast.
    estimate.fromElementRounding = true;
    const std::string fromElements = SolveWarning(AccuracyWarning(estimate, 1e-10));
    ExpectNoToolkitWords(fromElements);
    EXPECT_EQ(fromElements, trusted + "(the rounding of the element matrices carries into this ill-conditioned "
                                      "system: fewer or less graded elements lower it)");
}

} // namespace
