#!/bin/sh
open -a '/Applications/R&D Tool.app' --args '--open' 'My File.txt'
