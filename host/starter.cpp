/*
 * Turns the catalog into command lines and runs a plan of them in order, recording an outcome for
 * each program it gets to. One CPU object serves the whole plan, while a program object lives only
 * for its own step.
 */
#include "host/starter.h"

#include <stdexcept>

#include "host/card_letters.h"
#include "platform/cpu.h"

namespace host {

std::vector<PlannedRun> ShowPlan(const Catalog& catalog, const vpc::MachineConfig& config,
                                 bool skip_end_scroller) {
  const auto port = PortLetter(config.card_port);
  const auto irq = IrqLetter(config.card_irq);
  if (!port || !irq) {
    throw std::invalid_argument(
        "the sound card's port or interrupt line has no command-line letter");
  }
  std::vector<PlannedRun> plan;
  for (const CatalogEntry& entry : catalog.entries()) {
    // Letters A and B give "A B"; a third argument makes it "A B 1" or "A B 0".
    std::string arguments{*port, ' ', *irq};
    if (entry.argument_count >= 3) arguments += skip_end_scroller ? " 1" : " 0";
    plan.push_back(PlannedRun{entry.name, std::move(arguments)});
  }
  return plan;
}

StarterReport Starter::Run(const std::vector<PlannedRun>& plan) {
  StarterReport report;
  vpc::Cpu cpu(machine_);
  for (const PlannedRun& step : plan) {
    ProgramOutcome outcome;
    outcome.name = step.name;
    const CatalogEntry* entry = catalog_.Find(step.name);
    // An unknown name and an entry without a factory are both skipped, so the factory call below
    // never meets null.
    outcome.built = entry != nullptr && entry->factory != nullptr;
    if (on_start_) on_start_(outcome);
    if (!outcome.built) {
      report.outcomes.push_back(std::move(outcome));
      continue;
    }
    // A fresh instance is a fresh load: its members are the program's static storage.
    std::unique_ptr<vpc::Program> program = entry->factory(cpu);
    try {
      outcome.result = machine_.Run(*program, step.name, step.arguments);
      outcome.finished = true;
    } catch (const vpc::StopRequested& stop) {
      report.stopped = true;
      report.stop_reason = stop.what();
    }
    // Stored before the stop check, so an interrupted program is still listed, with finished
    // false.
    report.outcomes.push_back(std::move(outcome));
    if (report.stopped) break;
    // Ending here leaves report.stopped false.
    if (on_end_ && !on_end_(report.outcomes.back())) break;
  }
  return report;
}

}  // namespace host
