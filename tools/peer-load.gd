# The synthetic load of bench/PeerLoadBench.cpp, for a general engine's headless server (Debian's
# godot3-server): N agents walking back and forth along x, each carrying a box and a
# camera-facing sign and pulsing with a looping scale tween, over N/2 trigger zones counting who
# enters. Prints the mean wall time of one 60 Hz frame.
#   godot3-server --fixed-fps 60 -s tools/peer-load.gd -- 1000 600   (agents, frames measured)
extends SceneTree

const WALK_LENGTH = 20.0
const WALK_SPEED = 3.0
const ROW_SPACING = 2.0
const WARM_UP_FRAMES = 60

var agents = []
var speeds = []
var entered = 0
var frame = 0
var measured_frames = 600
var started_usec = 0
var entered_at_start = 0

func _on_entered(_body):
	entered += 1

func _initialize():
	# Arguments after --: the number of agents, then optionally the frames to measure.
	var n = 100
	var numbers = []
	for a in OS.get_cmdline_args():
		if a.is_valid_integer():
			numbers.append(int(a))
	if numbers.size() > 0:
		n = numbers[0]
	if numbers.size() > 1:
		measured_frames = numbers[1]
	var camera = Camera.new()
	camera.translation = Vector3(WALK_LENGTH / 2, 30, -20)
	root.add_child(camera)
	var cube = CubeMesh.new()
	var agent_shape = BoxShape.new()
	agent_shape.extents = Vector3(0.3, 0.9, 0.3)
	for i in range(n):
		var agent = KinematicBody.new()
		agent.translation = Vector3(fmod(i * 3.7, WALK_LENGTH), 0, i * ROW_SPACING)
		var shape = CollisionShape.new()
		shape.shape = agent_shape
		agent.add_child(shape)
		var box = MeshInstance.new()
		box.mesh = cube
		box.translation = Vector3(0, 1, 0.4)
		box.scale = Vector3(0.2, 0.2, 0.2)
		agent.add_child(box)
		var board = Sprite3D.new()
		board.billboard = SpatialMaterial.BILLBOARD_ENABLED
		board.translation = Vector3(0, 2.2, 0)
		agent.add_child(board)
		var tween = Tween.new()
		agent.add_child(tween)
		root.add_child(agent)
		tween.interpolate_property(agent, "scale", Vector3(1, 1, 1), Vector3(1.1, 1.1, 1.1), 0.5)
		tween.repeat = true
		tween.start()
		agents.append(agent)
		speeds.append(WALK_SPEED if i % 2 == 0 else -WALK_SPEED)
	var zone_shape = BoxShape.new()
	zone_shape.extents = Vector3(1.0, 0.5, 0.75)
	for i in range(n / 2):
		var zone = Area.new()
		zone.translation = Vector3(WALK_LENGTH * (0.25 if i % 2 == 0 else 0.75), 0, (i / 2) * 2 * ROW_SPACING)
		var shape = CollisionShape.new()
		shape.shape = zone_shape
		zone.add_child(shape)
		zone.connect("body_entered", self, "_on_entered")
		root.add_child(zone)
	print("peer load: %d agents, %d zones" % [n, n / 2])

func _idle(delta):
	for i in range(agents.size()):
		var agent = agents[i]
		var p = agent.translation
		p.x += speeds[i] * delta
		if p.x > WALK_LENGTH or p.x < 0:
			speeds[i] = -speeds[i]
			p.x = clamp(p.x, 0, WALK_LENGTH)
		agent.translation = p
	frame += 1
	if frame == WARM_UP_FRAMES:
		started_usec = OS.get_ticks_usec()
		entered_at_start = entered
	elif frame == WARM_UP_FRAMES + measured_frames:
		var us = float(OS.get_ticks_usec() - started_usec) / measured_frames
		var per_s = float(entered - entered_at_start) / (measured_frames / 60.0)
		print("peer load: %d frames, %.1f us a frame, %.2f zone entries a second" % [measured_frames, us, per_s])
		quit()
	return false
