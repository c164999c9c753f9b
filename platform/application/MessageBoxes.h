#pragma once

// Makes QMessageBoxes titled with the application's title the default message display.
void installMessageBoxes();
