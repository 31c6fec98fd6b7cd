#include "shopfloor/ConveyorZone.h"

#include <algorithm>
#include <string>

#include "constructor/TerminalPopup.h"
#include "constructor/ToyPart.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/media/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "shopfloor/ContainerZone.h"
#include "ui/PopupsHandler.h"
#include "world/AnimatorStates.h"
#include "world/FillTimer.h"
#include "world/Toy.h"

namespace ts {

TS_REGISTER_COMPONENT(ConveyorZone)

namespace {

// Closer than this counts as the same place (squared distance).
constexpr float kSamePlace = 1e-10f;

bool Differs(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d) >= kSamePlace;
}

}  // namespace

void ConveyorZone::Fields(FieldSink& f) {
    Zone::Fields(f);
    f("_toysType", _toysType);
    f("_productionDelay", _productionDelay);
    f("_assemblyDelay", _assemblyDelay);
    f("_lineSpeed", _lineSpeed);
    f("_maxToysOnLine", _maxToysOnLine);
    f("_spawnPoint", _spawnPoint);
    f("_assemblyPoint", _assemblyPoint);
    f("_containerForCompletedToys", _containerForCompletedToys);
    f("_animatorStates", _animatorStates);
    f("_progressFilledImage", _progressFilledImage);
    f("_beltMeshRenderer", _beltMeshRenderer);
}

void ConveyorZone::FindTerminal() {
    // The terminal starts switched off, so the holder is searched among inactive objects too.
    if (auto* popups = scene().FindObjectOfType<PopupsHandler>(true))
        if (Popup* terminal = popups->TerminalPopup.Get()) _terminalPopup = terminal->GetComponent<TerminalPopup>();
}

void ConveyorZone::Start() {
    if (!_terminalPopup) FindTerminal();
    if (Image* progress = _progressFilledImage.Get()) progress->SetFillAmount(0.0f);
    if (ContainerZone* output = _containerForCompletedToys.Get()) output->SetAreaNumber(AreaNumber());
}

void ConveyorZone::StartProduction(Toy* toy) {
    if (!toy) {
        Warn("noDesign", "StartProduction got no toy; production unchanged");
        return;
    }
    StopRoutine(_productionRoutine);
    // Runs to its first wait here, so _canProduce already tells about this design below.
    _productionRoutine = StartRoutine(Production(toy, _productionDelay));
    StopRoutine(_beltRoutine);
    if (_canProduce) _beltRoutine = StartRoutine(BeltScrolling(_beltMeshRenderer, _lineSpeed));
}

void ConveyorZone::DoAction(int) {
    // A line switched on under the player's feet is entered before it has started.
    if (!_terminalPopup) FindTerminal();
    TerminalPopup* terminal = _terminalPopup.Get();
    if (!terminal) {
        Warn("noTerminal", "no TerminalPopup found through the PopupsHandler; the terminal cannot open");
        return;
    }
    // The terminal may outlive this zone; the callback then does nothing. A Ref is an id
    // alone, small and plain enough for std::function to keep it inline.
    const Ref<ConveyorZone> self = this;
    terminal->Open(
        [self](Toy* toy) {
            if (ConveyorZone* zone = self.Get()) zone->StartProduction(toy);
        },
        _toysType);
}

void ConveyorZone::OnPlayerExit(Player* player) {
    Zone::OnPlayerExit(player);
    if (TerminalPopup* terminal = _terminalPopup.Get()) terminal->Close();
}

TerminalPopup* ConveyorZone::Terminal() const { return _terminalPopup.Get(); }

glm::vec3 ConveyorZone::SlotPosition(int index) const {
    const Transform* spawn = _spawnPoint.Get();
    const Transform* assembly = _assemblyPoint.Get();
    if (!spawn || !assembly) return spawn ? spawn->position() : assembly ? assembly->position() : transform().position();
    const glm::vec3 a = assembly->position();
    if (_maxToysOnLine <= 0) return a;
    return a + (spawn->position() - a) * (static_cast<float>(index) / static_cast<float>(_maxToysOnLine));
}

glm::vec3 ConveyorZone::QueueSlot(int index) const {
    const Transform* spawn = _spawnPoint.Get();
    const Transform* assembly = _assemblyPoint.Get();
    if (!spawn || !assembly || _maxToysOnLine <= 0) return SlotPosition(index);
    if (const int frame = time().frameCount; frame != _ends.frame) {
        _ends.frame = frame;
        _ends.assembly = assembly->position();
        _ends.toSpawn = spawn->position() - _ends.assembly;
    }
    return _ends.assembly + _ends.toSpawn * (static_cast<float>(index) / static_cast<float>(_maxToysOnLine));
}

float ConveyorZone::BeltLength() const {
    const Transform* spawn = _spawnPoint.Get();
    const Transform* assembly = _assemblyPoint.Get();
    return spawn && assembly ? glm::distance(spawn->position(), assembly->position()) : 0.0f;
}

Routine ConveyorZone::Production(Ref<Toy> toy, float delay) {
    if (!_spawnPoint || !_assemblyPoint) {
        Warn("noPoints", "_spawnPoint or _assemblyPoint is not set; nothing is produced");
        _canProduce = false;
        co_return;
    }
    if (_maxToysOnLine <= 0) Warn("maxToys", "_maxToysOnLine is " + std::to_string(_maxToysOnLine) + "; nothing is spawned");
    std::vector<ToyPart*> parts;
    while (true) {
        // 1. Wait while the belt holds as many toys as it may.
        PruneLine();
        if (static_cast<int>(_toysOnLine.size()) >= _maxToysOnLine) {
            co_await NextFrame();
            continue;
        }
        // 2. Copy the current design at the spawn point.
        Toy* design = toy.Get();
        Transform* spawn = _spawnPoint.Get();
        if (!design || !spawn) {
            Warn("designGone", "the toy design or the spawn point was destroyed; production ends");
            co_return;
        }
        GameObject& copyObject =
            scene().Instantiate(design->gameObject(), spawn->position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        copyObject.SetActive(true);
        Toy* copy = copyObject.GetComponent<Toy>();

        // 3. Gather the copy's parts; a copy without parts stops production.
        parts.clear();
        copyObject.GetComponentsInChildren<ToyPart>(parts);
        if (parts.empty() || !copy) {
            _canProduce = false;
            co_return;
        }

        // 4. The design's holders carry only the chosen character's parts switched on.
        _canProduce = true;
        GameObject* holders[3] = {nullptr, nullptr, nullptr};
        for (ToyPart* part : parts) {
            const int type = static_cast<int>(part->_partType);
            Transform* parent = part->transform().parent();
            if (type >= 0 && type < 3 && parent) holders[type] = &parent->gameObject();
        }

        // 5. Give the copy the design's colour, price and parts, laid out apart.
        copy->Init(design->GetPortableType(), design->GetPrice(), holders[0], holders[1], holders[2]);
        copy->LayOutParts();

        // 6. Send it along the belt.
        StartRoutine(BeltMove(copy, _lineSpeed));

        // 7. Wait for the next toy's turn.
        co_await WaitForSecondsRealtime(delay);
    }
}

Routine ConveyorZone::BeltMove(Ref<Toy> toy, float speed) {
    // 1. Join the line on the belt.
    _toysOnLine.push_back(toy);
    ++_lineChanges;
    // The in-move flag: a queue tween is still running.
    Tween queueMove;
    // What a toy found resting in its slot saw there. While its place in the line, the line's
    // length, the belt's ends and the toy itself stay as they were, the slot and the toy's
    // position do too, and another look would again find nothing to do: the scheduler checks
    // that each frame without waking the toy.
    struct Rest {
        uint32_t line = 0;
        int maxToys = 0;
        uint32_t spawn = 0, assembly = 0, self = 0;
    } rest;
    auto stillResting = [&] {
        const Toy* t = toy.Get();
        const Transform* spawn = _spawnPoint.Get();
        const Transform* assembly = _assemblyPoint.Get();
        return t && spawn && assembly && rest.line == _lineChanges && rest.maxToys == _maxToysOnLine &&
               rest.spawn == spawn->worldVersion() && rest.assembly == assembly->worldVersion() &&
               rest.self == t->transform().worldVersion();
    };

    // 2. Move up the queue until the toy reaches the assembly point.
    while (true) {
        Toy* t = toy.Get();
        if (!t) {
            PruneLine();
            co_return;
        }
        const int i = IndexOf(t);
        if (i < 0) co_return;  // taken off the line by someone else
        if (i == 0) break;
        const glm::vec3 slot = QueueSlot(i);
        Transform& tt = t->transform();
        if (Differs(tt.position(), slot)) {
            if (!queueMove.IsActive()) {
                const float share = _maxToysOnLine > i
                                        ? static_cast<float>(_maxToysOnLine - i) / static_cast<float>(_maxToysOnLine)
                                        : 0.0f;
                queueMove = scene().tweens().Move(tt, slot, TimeToAssembly(tt, speed) * share).SetEase(Ease::Linear);
            }
        } else if (const Transform* spawn = _spawnPoint.Get(), *assembly = _assemblyPoint.Get(); spawn && assembly) {
            rest = Rest{_lineChanges, _maxToysOnLine, spawn->worldVersion(), assembly->worldVersion(), tt.worldVersion()};
            co_await WaitWhile(stillResting);
            continue;
        }
        co_await NextFrame();
    }

    // 3. The front toy goes straight on, even halfway to its queue slot.
    Toy* t = toy.Get();
    Transform* assembly = _assemblyPoint.Get();
    if (!t || !assembly) co_return;
    queueMove.Kill();
    Transform& tt = t->transform();
    const Ref<ConveyorZone> self = this;
    scene()
        .tweens()
        .Move(tt, assembly->position(), TimeToAssembly(tt, speed))
        .SetEase(Ease::Linear)
        .OnComplete([self, toy] {
            if (ConveyorZone* zone = self.Get()) zone->StartRoutine(zone->Assembly(toy, zone->_assemblyDelay));
        });
}

Routine ConveyorZone::Assembly(Ref<Toy> toy, float assemblyDelay) {
    // 1. Start the machine's assembly animation.
    if (AnimatorStates* states = _animatorStates.Get()) states->SetAssembly(true);
    // 2. Fill the progress ring over the assembly time.
    StartRoutine(FillTimer::Fill(_progressFilledImage, assemblyDelay));
    // 3. Fly the parts together.
    if (Toy* t = toy.Get()) t->AssembleParts(assemblyDelay);
    // 4. Wait for the assembly, then stop the animation.
    co_await WaitForSecondsRealtime(assemblyDelay);
    if (AnimatorStates* states = _animatorStates.Get()) states->SetAssembly(false);

    // 5. and 6. A full tray never loses the toy: it is offered again every frame.
    if (!_containerForCompletedToys) Warn("noOutput", "_containerForCompletedToys is not set; finished toys wait");
    bool first = true;
    while (true) {
        Toy* t = toy.Get();
        if (!t) {
            PruneLine();
            co_return;
        }
        if (!first) _isBeltMoving = false;
        ContainerZone* output = _containerForCompletedToys.Get();
        if (output && output->TryPut(t)) {
            _isBeltMoving = true;
            RemoveFromLine(t);
            ToyProduced.Raise(*this, *t);
            co_return;
        }
        first = false;
        co_await NextFrame();
    }
}

Routine ConveyorZone::BeltScrolling(Ref<MeshRenderer> belt, float speed) {
    if (!(speed > 0.0f)) {
        Warn("lineSpeed", "_lineSpeed must be above 0; the belt does not scroll");
        co_return;
    }
    while (true) {
        if (_isBeltMoving)
            if (MeshRenderer* renderer = belt.Get())
                renderer->material().mainTextureOffset.y += time().deltaTime / speed * kBeltScroll;
        co_await NextFrame();
    }
}

int ConveyorZone::IndexOf(const Toy* toy) const {
    for (size_t i = 0; i < _toysOnLine.size(); ++i)
        if (_toysOnLine[i].Get() == toy) return static_cast<int>(i);
    return -1;
}

void ConveyorZone::RemoveFromLine(const Toy* toy) {
    const int i = IndexOf(toy);
    if (i < 0) return;
    _toysOnLine.erase(_toysOnLine.begin() + i);
    ++_lineChanges;
}

void ConveyorZone::PruneLine() {
    if (std::erase_if(_toysOnLine, [](const Ref<Toy>& t) { return !t; }) > 0) ++_lineChanges;
}

float ConveyorZone::TimeToAssembly(const Transform& toy, float speed) const {
    const float length = BeltLength();
    const Transform* assembly = _assemblyPoint.Get();
    if (!assembly || !(length > 0.0f)) return 0.0f;
    return glm::distance(toy.position(), assembly->position()) / length * speed;
}

void ConveyorZone::Warn(const char* key, const std::string& what) const {
    WarnOnce(key, what);
}

}  // namespace ts
