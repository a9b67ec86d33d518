# A domain-validated enrollment is imported by its ID and its contract, separated by a comma:
# `ENROLLMENT_ID,CONTRACT_ID`.
terraform import tivrak_harlo_dv_enrollment.example 12345,ctr_1-ABCDE
