# A function is imported by its ID: `MORVIK_ID`.
terraform import tivrak_morvik.example 4321
