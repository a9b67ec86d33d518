# The CSRs of a third-party enrollment's pending change, to be signed by your CA.
data "tivrak_harlo_csr" "example" {
  enrollment_id = 12345
}

output "csr_rsa" {
  value = data.tivrak_harlo_csr.example.csr_rsa
}
