/*
 * Records the engine callbacks a probe receives, and its ping operation, as journal lines such as
 * "update p@3", made of the event, the label and the frame number. All probes write to one
 * journal, which keeps its lines until cleared, so the order of calls across objects can be
 * checked.
 */
#include "probe.h"

namespace enginetest {

Journal& journal() {
    static Journal j;
    return j;
}

void probe::reflect(engine::ClassBuilder<probe>& b) {
    b.field("hits", &probe::hits)
        .field("speed", &probe::speed)
        .field("label", &probe::label)
        .field("other", &probe::other)
        .field("list", &probe::list)
        .field("text", &probe::text)
        .field("spawn", &probe::spawn)
        .op("ping", &probe::ping)
        .shared("starts", &probe::starts);
}

std::string probe::who() const {
    return label + "@" + std::to_string(world().time().frame);
}
void probe::awake() {
    journal().add("awake " + who());
}
void probe::start() {
    // Shared by all probes, so it counts across objects until the registry resets it.
    ++starts;
    journal().add("start " + who());
}
void probe::update() {
    journal().add("update " + who());
}
void probe::on_pointer_down() {
    journal().add("down " + who());
}
void probe::on_pointer_up() {
    journal().add("up " + who());
}
void probe::on_application_pause(bool p) {
    journal().add(std::string(p ? "pause " : "resume ") + who());
}
void probe::ping() {
    ++hits;
    journal().add("ping " + who());
}

ZF_COMPONENT(enginetest::probe, "probe");
ZF_COMPONENT(enginetest::strict, "strict");

}  // namespace enginetest
