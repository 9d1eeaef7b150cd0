// The device fixture of the device tests, shared so that D3DX draws on the same kind of window and device.
#include "../d3d9/DeviceFixture.cpp"
