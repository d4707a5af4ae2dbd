#include "StressStackPlan.h"

#include "StressCalcFlow.h"
#include "StressErrors.h"
#include "StressGost2014.h"
#include "StressModel.h"
#include "StressNumbers.h"

std::optional<TStackPlan> BuildStackPlan(const TStressEngine &engine, const TCalcFlowResult &result)
{
    if (engine.CheckBox8.Checked || engine.LastStack.LayersPerPallet <= 0)
        return std::nullopt;
    TStackPlan plan;
    plan.Stack = engine.LastStack;
    plan.Verdict = result.Verdict;
    try {
        const double L = ReadNumber(engine.Edit1.Text);
        const double B = ReadNumber(engine.Edit2.Text);
        const int vertical = engine.RadioGroup1.ItemIndex;
        plan.BoxHeightMm = vertical == 0 ? L : vertical == 1 ? B : ReadNumber(engine.Edit3.Text);
        plan.PalletMassKg = ReadNumber(engine.Edit35.Text);
        plan.Layer = PalletLayerPattern(engine.PalletL, engine.PalletB, L, B);
        // The gross mass the 2014 force was computed from, or the same document's mass now.
        double gross = ReadNumber(engine.Edit6.Text);
        try {
            gross = result.HasGost2014 ? result.Gost2014Inputs.GrossMassKg : EngineGost2014Inputs(engine).GrossMassKg;
        } catch (const EStressError &) {
            // the document cannot be built: the product mass alone
        }
        plan.GrossBoxMassKg = gross;
    } catch (const EStressError &) {
        return std::nullopt; // the slots no longer hold what the calculation read
    }
    plan.StackHeightMm = plan.BoxHeightMm * plan.Stack.LayersPerPallet * plan.Stack.Pallets;
    plan.PalletLoadKg = double(plan.Stack.BoxesPerPallet) * plan.GrossBoxMassKg + plan.PalletMassKg;
    return plan;
}
