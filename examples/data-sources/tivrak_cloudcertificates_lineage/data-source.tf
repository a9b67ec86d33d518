# A lineage with its generations expanded, to read the CSR that has to be signed next.
data "tivrak_cloudcertificates_lineage" "example" {
  lineage_id         = 4321
  expand_generations = true
}

output "rsa_csr_pem" {
  value = data.tivrak_cloudcertificates_lineage.example.signing_target.algorithms["RSA"].csr_pem
}
