#pragma once
// vkdata's message commands; answers -1 when the command is not one of them.
int MessageToolMain(int argc, char** argv);
