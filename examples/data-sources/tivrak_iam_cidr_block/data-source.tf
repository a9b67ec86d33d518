data "tivrak_iam_cidr_block" "example" {
  cidr_block_id = 1234
}

output "cidr_block" {
  value = data.tivrak_iam_cidr_block.example.cidr_block
}
