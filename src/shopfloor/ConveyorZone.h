#pragma once
// The floor zone in front of a toy production line. Standing on it opens the constructor
// terminal for the line's colour; the design confirmed there is produced for ever: each copy
// appears at the start of the belt with its parts apart, queues along the belt, is assembled
// at its end and dropped into the output tray. A full tray holds the finished toy at the
// assembly point and stops the belt until the tray takes it.
#include <vector>

#include <glm/glm.hpp>

#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/Tween.h"
#include "world/GameTypes.h"
#include "world/Zone.h"

namespace ts {

class AnimatorStates;
class ContainerZone;
class Image;
class MeshRenderer;
class TerminalPopup;
class Toy;

class ConveyorZone : public Zone {
    TS_COMPONENT(ConveyorZone)
public:
    PortableType _toysType = PortableType::Any;
    float _productionDelay = 1.0f;
    float _assemblyDelay = 1.0f;
    float _lineSpeed = 1.0f;
    int _maxToysOnLine = 1;
    Ref<Transform> _spawnPoint;
    Ref<Transform> _assemblyPoint;
    Ref<ContainerZone> _containerForCompletedToys;
    Ref<AnimatorStates> _animatorStates;
    Ref<Image> _progressFilledImage;
    Ref<MeshRenderer> _beltMeshRenderer;
    // Fields:
    //   _toysType                   the toy kind (colour) the line makes; passed to the terminal
    //   _productionDelay            real seconds between two spawns
    //   _assemblyDelay              seconds the assembly at the end of the belt takes
    //   _lineSpeed                  seconds for a toy to travel the whole belt; also the divisor
    //                               of the belt texture's scrolling
    //   _maxToysOnLine              most toys on the belt at once, the one in assembly included
    //   _spawnPoint                 start of the belt, where toys appear
    //   _assemblyPoint              end of the belt, where toys are assembled
    //   _containerForCompletedToys  output holding zone for finished toys
    //   _animatorStates             the machine's animation flags
    //   _progressFilledImage        assembly progress ring
    //   _beltMeshRenderer           the belt; its main texture offset scrolls

    // Belt texture offset per second of scrolling, divided by _lineSpeed.
    static constexpr float kBeltScroll = -6.5f;

    // A finished toy was taken by the output tray.
    Event<ConveyorZone&, Toy&> ToyProduced;

    void Fields(FieldSink& f) override;
    void Start() override;

    // Replaces the running production with copies of `toy` (the design the terminal handed
    // back). Toys already on the belt finish their journey.
    void StartProduction(Toy* toy);

    // Opens the terminal for this line's colour; `times` is ignored.
    void DoAction(int times) override;
    // Closes the terminal.
    void OnPlayerExit(Player* player) override;

    // Where the toy at queue index i (1 or more) waits: the queue is spaced evenly from the
    // assembly point back towards the spawn point, _maxToysOnLine slots over the belt.
    glm::vec3 SlotPosition(int index) const;
    float BeltLength() const;

    // Run-time state, read by the save, customers and tests.
    const std::vector<Ref<Toy>>& ToysOnLine() const { return _toysOnLine; }
    bool CanProduce() const { return _canProduce; }
    bool IsBeltMoving() const { return _isBeltMoving; }
    TerminalPopup* Terminal() const;

private:
    void FindTerminal();
    Routine Production(Ref<Toy> toy, float delay);
    Routine BeltMove(Ref<Toy> toy, float speed);
    Routine Assembly(Ref<Toy> toy, float assemblyDelay);
    Routine BeltScrolling(Ref<MeshRenderer> belt, float speed);

    // SlotPosition from the belt's ends as this frame's first look found them: each toy queued
    // on the belt asks for its slot every frame, and the ends move only with the whole line.
    glm::vec3 QueueSlot(int index) const;
    int IndexOf(const Toy* toy) const;
    void RemoveFromLine(const Toy* toy);
    // Toys destroyed by someone else leave the line instead of blocking it.
    void PruneLine();
    // Seconds for `toy` to cover its distance to the assembly point at full belt speed.
    float TimeToAssembly(const Transform& toy, float speed) const;
    void Warn(const char* key, const std::string& what) const;

    std::vector<Ref<Toy>> _toysOnLine;
    RoutineHandle _productionRoutine;
    RoutineHandle _beltRoutine;
    Ref<TerminalPopup> _terminalPopup;
    bool _canProduce = true;
    bool _isBeltMoving = true;
    struct BeltEnds {
        int frame = -1;
        glm::vec3 assembly{0.0f};
        glm::vec3 toSpawn{0.0f};  // from the assembly point to the spawn point
    };
    mutable BeltEnds _ends;
    // Bumped whenever _toysOnLine changes: a queued toy's index stays while this does.
    uint32_t _lineChanges = 0;
};

}  // namespace ts
