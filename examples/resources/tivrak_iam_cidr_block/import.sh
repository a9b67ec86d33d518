# A CIDR block is imported by its ID: `CIDR_BLOCK_ID`.
terraform import tivrak_iam_cidr_block.example 1234
