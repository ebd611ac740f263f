// zf_design_mode.h - what a scene host at design time gets from this
// library: the design popup and its commands.
#pragma once

// Installs the design mode into the scene hosts (AOn), or takes it out.
void InstallZfDesignMode(bool AOn);
